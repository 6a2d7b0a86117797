#pragma once

#include "fake_store.h"
#include "fake_window.h"
#include "generator_dlg.h"
#include "replay_port.h"
#include "templates.h"

// The panel started on the fakes, its link ready, as a benchmark's fixture.
struct SBenchPanel {
    SBenchPanel() { m_window.Start(m_dlg); }

    CReplayPort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg{m_port, m_store};
    CFakeWindow m_window{res::GeneratorTemplate()};
};

// SPDX-License-Identifier: MIT
#pragma once

#include "bench/micro/replay_port.h"
#include "generator/generator_dlg.h"
#include "res/templates.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_window.h"

// The panel started on the fakes, its link ready, as a benchmark's fixture.
struct SBenchPanel {
    SBenchPanel() { m_window.Start(m_dlg); }

    CReplayPort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg{m_port, m_store};
    CFakeWindow m_window{res::GeneratorTemplate()};
};

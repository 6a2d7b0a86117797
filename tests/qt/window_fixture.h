// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "res/templates.h"
#include "tests/qt/qt_test_util.h"
#include "tests/qt/recording_dialog.h"

// The main window's template on a recording dialog, started and shown as the active window.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.Start();
        ASSERT_TRUE(ShowActive(m_window));
    }
    void TearDown() override { SetModalHook({}); }

    template <class T>
    T* Ctl(int nId) {
        return qobject_cast<T*>(m_window.Control(nId));
    }

    CRecordingDialog m_dialog{res::GeneratorTemplate()};
    CQtWindow m_window{m_dialog};
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// As many controls of each kind as the panel's window has (template 102), laid out plainly,
// with no port, no timer and no handlers. When the window is first painted it prints
// "kolvane-baseline: shown <ns>" on stdout, <ns> being CLOCK_MONOTONIC in nanoseconds.
class CBaselineDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBaselineDlg(bool bQuitWhenShown);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void BuildControls();
    void Place(QWidget& widget, int nColumn, int nRow, int nRows = 1);

    bool m_bQuitWhenShown;
    bool m_bReported = false;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

// A text cursor blinks for a while after the last key, click or wheel turn anywhere in the
// program and then stays on, as GTK's cursor-blink-timeout has it: an idle panel with the
// focus in its frequency box would otherwise repaint twice a second for no one. The next input
// starts the blinking again. Where the user has blinking off, it stays off.
class CCursorBlinkLimit : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultBlinkMs = 10'000;

    explicit CCursorBlinkLimit(int nBlinkMs = kDefaultBlinkMs, QObject* pParent = nullptr);
    ~CCursorBlinkLimit() override;
    CCursorBlinkLimit(const CCursorBlinkLimit&) = delete;
    CCursorBlinkLimit& operator=(const CCursorBlinkLimit&) = delete;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void StopBlinking();

    int m_nFlashMs;  // the blink period the platform gives; 0: blinking off
    bool m_bStopped = false;
    QTimer m_timer;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QEventLoop;
class QLabel;

// Watches one label for the first repaint that shows a given text: the moment the user could
// see it, not just the moment the program set it.
class CPaintWatch : public QObject {
    Q_OBJECT
public:
    explicit CPaintWatch(QLabel& label);
    ~CPaintWatch() override;

    // Runs the event loop until the label is painted with text, at most nGiveUpMs. Returns the
    // CLOCK_MONOTONIC time of that paint in ns, 0 when it did not come.
    std::int64_t RunUntilShown(const QString& text, int nGiveUpMs);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QLabel& m_label;
    QString m_strAwaited;
    QEventLoop* m_pLoop = nullptr;
    std::int64_t m_nShownNs = 0;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A one-line label that shows a text too long for it cut in the middle of its device path
// (qt/elide.h), so that both ends of a device path stay in sight, with the whole text as its
// tooltip unless the program gave it a tooltip of its own. What it holds, and a screen reader
// reads, is the whole text.
class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void SetFullText(const QString& text);
    // What it shows of its text in its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void UpdateToolTip();

    QString m_strOwnToolTip;  // the tooltip it gave itself, "" for none
};

// SPDX-License-Identifier: MIT
#include "qt/elided_label.h"

#include <QPainter>
#include <QStyle>

#include "qt/elide.h"

// Shows a label's text cut to its present width while the stored text stays whole. ShownText works
// the cut out afresh on each call, and both painting and the tooltip go by it.
void CElidedLabel::SetFullText(const QString& text) {
    setText(text);
    UpdateToolTip();
}

QString CElidedLabel::ShownText() const {
    return ElideDeviceText(fontMetrics(), text(), contentsRect().width());
}

void CElidedLabel::paintEvent(QPaintEvent* pEvent) {
    const QString shown = ShownText();
    // Wrapped text is left to QLabel, as a cut to one line's width would lose words that wrapping
    // shows.
    if (wordWrap() || shown == text()) {
        QLabel::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void CElidedLabel::resizeEvent(QResizeEvent* pEvent) {
    QLabel::resizeEvent(pEvent);
    UpdateToolTip();
}

// A tooltip the program set stays; the label's own follows whether the text is cut.
void CElidedLabel::UpdateToolTip() {
    if (!toolTip().isEmpty() && toolTip() != m_strOwnToolTip) return;
    // Remembered as set, so the next call can replace or clear it.
    m_strOwnToolTip = !wordWrap() && ShownText() != text() ? text() : QString();
    setToolTip(m_strOwnToolTip);
}

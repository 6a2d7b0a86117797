// SPDX-License-Identifier: MIT
#include "qt/elided_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "qt/elide.h"

namespace {
// Paints a line edit that lacks the focus as its panel with a cut text, and leaves all other
// painting to QLineEdit. ShownText cuts to the width of TextRect and paintEvent draws into the
// same rectangle, so the two must stay in step.
constexpr int kTextMargin = 2;  // pixels QLineEdit keeps between its contents and its text
}

QRect CElidedLineEdit::TextRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CElidedLineEdit::ShownText() const {
    if (hasFocus()) return text();
    return ElideDeviceText(fontMetrics(), text(), TextRect().width());
}

void CElidedLineEdit::paintEvent(QPaintEvent* pEvent) {
    const QString shown = ShownText();
    // Also the way taken with the focus, so cursor and selection remain QLineEdit's work.
    if (shown == text()) {
        QLineEdit::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Panel first, since it would cover the text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(TextRect(), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), shown);
}

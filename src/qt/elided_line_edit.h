// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// The line of an editable list: without the focus, a text too long for it shows cut in the
// middle as ElideDeviceText cuts, so that a long device path keeps both ends and the entry its
// state and port number in sight; with the focus it is a plain line edit. Its text is always the
// whole text.
class CElidedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // What it shows of its text in its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QRect TextRect() const;
};

// SPDX-License-Identifier: MIT
#include "qt/control_factory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "framework/dialog_template.h"
#include "qt/dialog_units.h"
#include "qt/elided_label.h"
#include "qt/elided_line_edit.h"
#include "qt/icon_resource.h"
#include "qt/output_preview_widget.h"
#include "qt/trackbar.h"
#include "store/qt_text.h"

namespace {

using namespace ctlflag;

constexpr int kWrapLabelHeight = 16;  // dialog units: two lines of the dialog font
// A push button that shows the keyboard focus with a frame of its own. Some styles mark the
// focused button only as they mark the default button, so the default button's focus went unseen.
class CPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* pEvent) override {
        QPushButton::paintEvent(pEvent);
        if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
        QStyleOptionButton button;
        initStyleOption(&button);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(button);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
        QStylePainter painter(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};

QWidget* createButton(const SControlTemplate& c, QWidget* pParent) {
    auto* pButton = new CPushButton(ToQString(c.text), pParent);
    pButton->setDefault(c.kind == EControlKind::kDefPushButton);
    return pButton;
}

// The group is handled by the window, which lets a group show no selection at all.
// The title stands on the frame line, as on a dialog of the template's system, so controls
// placed just below a box's top edge (Save in the Memory box) stay inside the frame.
QWidget* createGroupBox(const SControlTemplate& c, QWidget* pParent) {
    auto* pBox = new QGroupBox(ToQString(c.text), pParent);
    pBox->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0 2px; }");
    return pBox;
}

QWidget* createRadio(const SControlTemplate& c, QWidget* pParent) {
    return new QRadioButton(ToQString(c.text), pParent);
}

QWidget* createEdit(const SControlTemplate& c, QWidget* pParent) {
    auto* pEdit = new QLineEdit(ToQString(c.text), pParent);
    pEdit->setFrame((c.flags & kBorder) != 0);
    return pEdit;
}

// Program texts are never markup; '&' shows as itself, as a label without prefix needs.
// Editable: a device path may be typed that the list does not hold.
// Long entries (device paths) show elided in the middle, in the line and in the open list, each
// with its whole text as tooltip; the line's whole text is the list's description as well.
QWidget* createComboBox(const SControlTemplate& c, QWidget* pParent) {
    auto* pCombo = new QComboBox(pParent);
    pCombo->setEditable(true);
    auto* pLine = new CElidedLineEdit(pCombo);
    pCombo->setLineEdit(pLine);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    pCombo->view()->setTextElideMode(Qt::ElideMiddle);
    // The line's own signal: the program fills the list with the list's signals blocked.
    QObject::connect(pLine, &QLineEdit::textChanged, pCombo, [pCombo](const QString& text) {
        pCombo->setToolTip(text);
        pCombo->setAccessibleDescription(text);
    });
    pCombo->setEditText(ToQString(c.text));
    return pCombo;
}

QWidget* createLabel(const SControlTemplate& c, QWidget* pParent) {
    auto* pLabel = new CElidedLabel(ToQString(c.text), pParent);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label with room for more than one line breaks a long text (a diagnosis) into lines.
    pLabel->setWordWrap(c.cy >= kWrapLabelHeight);
    return pLabel;
}

QWidget* createTrackbar(const SControlTemplate& c, QWidget* pParent) {
    const Qt::Orientation orientation = (c.flags & kVertical) ? Qt::Vertical : Qt::Horizontal;
    auto* pTrackbar = new CTrackbar(orientation, pParent);
    if (c.flags & kTicksBoth) pTrackbar->setTickPosition(QSlider::TicksBothSides);
    if (c.flags & kAutoTicks) pTrackbar->setTickInterval(1);
    pTrackbar->setWindowTitle(ToQString(c.text));
    return pTrackbar;
}

QWidget* createWidget(const SControlTemplate& c, QWidget* pParent) {
    switch (c.kind) {
        case EControlKind::kPushButton:
        case EControlKind::kDefPushButton:
            return createButton(c, pParent);
        case EControlKind::kGroupBox:
            return createGroupBox(c, pParent);
        case EControlKind::kRadioButton:
            return createRadio(c, pParent);
        case EControlKind::kEdit:
            return createEdit(c, pParent);
        case EControlKind::kLabel:
            return createLabel(c, pParent);
        case EControlKind::kTrackbar:
            return createTrackbar(c, pParent);
        case EControlKind::kIcon:
            return new QLabel(pParent);
        case EControlKind::kComboBox:
            return createComboBox(c, pParent);
        case EControlKind::kPlot:
            return new COutputPreviewWidget(pParent);
    }
    return nullptr;
}

// An icon control takes the icon's square size, as large as fits its cell.
void placeIcon(QLabel& label, const SControlTemplate& c, const QRect& cell) {
    const int nSide = std::min(cell.width(), cell.height());
    label.setGeometry(QRect(cell.topLeft(), QSize(nSide, nSide)));
    label.setPixmap(LoadIconResource(c.nImage).pixmap(QSize(nSide, nSide)));
}

Qt::FocusPolicy focusPolicyOf(const SControlTemplate& c) {
    switch (c.kind) {
        case EControlKind::kGroupBox:
        case EControlKind::kLabel:
        case EControlKind::kIcon:
            return Qt::NoFocus;
        default:
            // Only tab stops take Tab; the others may still take the focus by a click.
            return (c.flags & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

// The text as a button shows it: "&&" is one '&', a single '&' marks the next character.
QString withoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// What the style keeps beside a button's text: its frame and margins, or a radio's indicator.
int buttonChrome(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement contents = QStyle::SE_RadioButtonContents;
    if (auto* pPush = qobject_cast<const QPushButton*>(&button)) {
        contents = QStyle::SE_PushButtonContents;
        if (pPush->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (pPush->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    }
    const QRect textRect = button.style()->subElementRect(contents, &option, &button);
    return button.width() - textRect.width();
}

}  // namespace

QWidget* CreateControl(const SControlTemplate& c, QWidget* pParent) {
    QWidget* pWidget = createWidget(c, pParent);
    if (!pWidget) return nullptr;
    pWidget->setFocusPolicy(focusPolicyOf(c));
    // A text label is announced by what it shows; the template's name says what that is about.
    if (c.kind == EControlKind::kLabel) {
        if (c.accessibleName != c.text)
            pWidget->setAccessibleDescription(ToQString(c.accessibleName));
    } else {
        pWidget->setAccessibleName(ToQString(c.accessibleName));
    }
    return pWidget;
}

void PlaceControl(QWidget& widget, const SControlTemplate& c, const CDialogUnits& units) {
    QRect cell = units.ToPixels(c.x, c.y, c.cx, c.cy);
    // A control inside another (a radio in its group box) is placed in that one's coordinates.
    const QWidget* pParent = widget.parentWidget();
    if (pParent && !pParent->isWindow())
        cell.translate(-pParent->mapTo(pParent->window(), QPoint()));
    auto* pIcon = c.kind == EControlKind::kIcon ? qobject_cast<QLabel*>(&widget) : nullptr;
    if (pIcon) return placeIcon(*pIcon, c, cell);
    widget.setGeometry(cell);
}

int NeededWidth(const QWidget& widget) {
    const QFontMetrics& metrics = widget.fontMetrics();
    if (auto* pButton = qobject_cast<const QAbstractButton*>(&widget)) {
        if (pButton->text().isEmpty()) return 0;
        return metrics.horizontalAdvance(withoutMnemonics(pButton->text())) +
               buttonChrome(*pButton);
    }
    if (auto* pLabel = qobject_cast<const QLabel*>(&widget)) {
        if (pLabel->text().isEmpty()) return 0;
        return metrics.horizontalAdvance(pLabel->text()) + widget.width() -
               widget.contentsRect().width();
    }
    return 0;
}

QString ControlText(const QWidget& widget) {
    if (auto* pButton = qobject_cast<const QAbstractButton*>(&widget)) return pButton->text();
    if (auto* pEdit = qobject_cast<const QLineEdit*>(&widget)) return pEdit->text();
    if (auto* pCombo = qobject_cast<const QComboBox*>(&widget)) return pCombo->currentText();
    if (auto* pLabel = qobject_cast<const QLabel*>(&widget)) return pLabel->text();
    if (auto* pBox = qobject_cast<const QGroupBox*>(&widget)) return pBox->title();
    return widget.windowTitle();
}

void SetControlText(QWidget& widget, const QString& text) {
    if (auto* pButton = qobject_cast<QAbstractButton*>(&widget)) {
        // A button announced by what it shows goes on doing so when its text changes.
        if (pButton->accessibleName() == withoutMnemonics(pButton->text())) {
            pButton->setAccessibleName(withoutMnemonics(text));
        }
        return pButton->setText(text);
    }
    if (auto* pEdit = qobject_cast<QLineEdit*>(&widget)) return pEdit->setText(text);
    if (auto* pCombo = qobject_cast<QComboBox*>(&widget)) return pCombo->setEditText(text);
    if (auto* pLabel = qobject_cast<CElidedLabel*>(&widget)) return pLabel->SetFullText(text);
    if (auto* pLabel = qobject_cast<QLabel*>(&widget)) return pLabel->setText(text);
    if (auto* pBox = qobject_cast<QGroupBox*>(&widget)) return pBox->setTitle(text);
    widget.setWindowTitle(text);
}

void LinkLabels(const SDialogTemplate& tmpl,
                const std::vector<std::pair<const SControlTemplate*, QWidget*>>& widgets) {
    const auto widgetOf = [&](const SControlTemplate* pControl) -> QWidget* {
        for (const auto& [pC, pWidget] : widgets) {
            if (pC == pControl) return pWidget;
        }
        return nullptr;
    };
    for (const auto& [pControl, pField] : widgets) {
        auto* pLabel = qobject_cast<QLabel*>(widgetOf(LabelBeside(tmpl, *pControl)));
        if (pLabel) pLabel->setBuddy(pField);
    }
}

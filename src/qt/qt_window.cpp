// SPDX-License-Identifier: MIT
#include "qt/qt_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QWheelEvent>
#include <algorithm>

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/text_wrap.h"
#include "qt/control_factory.h"
#include "qt/icon_resource.h"
#include "qt/modal_run.h"
#include "qt/qt_text.h"
#include "qt/trackbar.h"
#include "qt/window_timers.h"
#ifdef _WIN32
#include "qt/native_system_menu.h"
#endif

namespace {

constexpr double kQuartersPerChar = 4.0;  // horizontal dialog units per average character
constexpr long kPageSteps = 10;           // Page Up and Page Down turn a knob ten steps
constexpr std::size_t kToolTipColumns = 80;
constexpr std::size_t kToolTipLines = 20;

bool isPlainKey(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Unlike a click, this leaves the rest of the group alone, so that a group may be cleared.
void setCheckedAlone(QAbstractButton& button, bool bChecked) {
    const bool bExclusive = button.autoExclusive();
    button.setAutoExclusive(false);
    button.setChecked(bChecked);
    button.setAutoExclusive(bExclusive);
}

Qt::WindowFlags windowFlagsOf(const SDialogTemplate& tmpl) {
    Qt::WindowFlags flags = tmpl.bAppWindow ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (tmpl.bMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

}  // namespace

CQtWindow::CQtWindow(CDialog& dialog, QWidget* pOwner)
    : QDialog(pOwner, windowFlagsOf(dialog.GetTemplate())),
      m_dialog(dialog),
      m_units(font()),
      m_radioGroups(dialog.GetTemplate()),
      m_systemMenu(*this),
      m_pTimers(new CWindowTimers([this](unsigned nId) { OnTimerTick(nId); }, this)) {
    const SDialogTemplate& tmpl = dialog.GetTemplate();
    setWindowTitle(ToQString(tmpl.caption));
    BuildControls();
    LinkLabels(tmpl, m_widgets);
    FitUnitsToTexts();
    for (const auto& [pControl, pWidget] : m_widgets) PlaceControl(*pWidget, *pControl, m_units);
    SetTabOrder();
    setFixedSize(m_units.ToPixels(tmpl.cx, tmpl.cy));
}

CQtWindow::~CQtWindow() {
    if (m_dialog.GetWindow() == this) m_dialog.AttachWindow(nullptr);
    // The controls go after this part of the window has; what they signal on the way is no event.
    for (const auto& [pControl, pWidget] : m_widgets)
        QObject::disconnect(pWidget, nullptr, this, nullptr);
}

void CQtWindow::BuildControls() {
    for (const SControlTemplate& c : m_dialog.GetTemplate().controls) {
        QWidget* pParent = ParentFor(c);
        QWidget* pWidget = CreateControl(c, pParent);
        if (!pWidget) continue;
        m_widgets.emplace_back(&c, pWidget);
        // Exclusive among its siblings only where its group box holds its group alone.
        auto* pRadio = c.kind == EControlKind::kRadioButton
                           ? qobject_cast<QAbstractButton*>(pWidget)
                           : nullptr;
        if (pRadio && pParent == this) pRadio->setAutoExclusive(false);
        if (c.nId == kNoControlId) continue;
        m_controls.emplace(c.nId, pWidget);
        ConnectControl(c.nId, *pWidget);
        if (pRadio || qobject_cast<QLineEdit*>(pWidget)) pWidget->installEventFilter(this);
    }
}

// A radio lives in the group box that frames its group, so that assistive technology finds it
// there and names the group with it; everything else is a child of the window.
QWidget* CQtWindow::ParentFor(const SControlTemplate& c) {
    const SControlTemplate* pBox =
        c.kind == EControlKind::kRadioButton ? m_radioGroups.BoxOf(c.nId) : nullptr;
    for (const auto& [pControl, pWidget] : m_widgets) {
        if (pControl == pBox) return pWidget;
    }
    return this;
}

// The template was laid out for a narrower font than most platform fonts: where a text would be
// cut off, the horizontal unit grows until every text fits. The arrangement stays as it is.
void CQtWindow::FitUnitsToTexts() {
    double dBaseX = m_units.BaseX();
    for (const auto& [pControl, pWidget] : m_widgets) {
        if (pControl->cx <= 0) continue;
        const double dNeeded = NeededWidth(*pWidget) * kQuartersPerChar / pControl->cx;
        dBaseX = std::max(dBaseX, dNeeded);
    }
    m_units = CDialogUnits(dBaseX, m_units.BaseY());
}

void CQtWindow::ConnectControl(int nId, QWidget& widget) {
    if (auto* pCombo = qobject_cast<QComboBox*>(&widget)) {
        connect(pCombo, &QComboBox::activated, this, [this, nId] {
            Route(SEvent{EEvent::kSelChanged, nId});
        });
        return;
    }
    if (auto* pEdit = qobject_cast<QLineEdit*>(&widget)) {
        connect(pEdit, &QLineEdit::textEdited, this, [this, nId] {
            Route(SEvent{EEvent::kChanged, nId});
        });
        return;
    }
    if (auto* pTrackbar = qobject_cast<CTrackbar*>(&widget)) {
        connect(pTrackbar, &CTrackbar::released, this, [this, nId] { OnSliderReleased(nId); });
        connect(pTrackbar, &CTrackbar::scrolled, this, [this, nId] {
            Route(SEvent{EEvent::kScrolled, nId});
        });
        return;
    }
    auto* pButton = qobject_cast<QAbstractButton*>(&widget);
    if (!pButton) return;
    const bool bRadio = !m_radioGroups.GroupOf(nId).empty();
    connect(pButton, &QAbstractButton::clicked, this,
            [this, nId, bRadio] { bRadio ? OnRadioClicked(nId) : OnButtonClicked(nId); });
}

// Tab walks the template's tab stops and its radio groups in template order; a group is one
// stop, which takes the focus on its checked radio, or on its first when none is checked.
bool CQtWindow::focusNextPrevChild(bool bNext) {
    std::vector<int> stops;
    for (const SControlTemplate& c : m_dialog.GetTemplate().controls) {
        const std::span<const int> group = m_radioGroups.GroupOf(c.nId);
        const bool bStop = group.empty() ? (c.flags & ctlflag::kTabStop) != 0 : group[0] == c.nId;
        const QWidget* pTarget = bStop ? TabTarget(c.nId) : nullptr;
        if (pTarget && pTarget->isEnabled() && pTarget->isVisibleTo(this)) stops.push_back(c.nId);
    }
    if (stops.empty()) return false;
    const auto it = std::find(stops.begin(), stops.end(), TabStopOf(focusWidget()));
    const std::size_t nCount = stops.size();
    std::size_t nNext = bNext ? 0 : nCount - 1;
    if (it != stops.end()) {
        const std::size_t nAt = static_cast<std::size_t>(it - stops.begin());
        nNext = bNext ? (nAt + 1) % nCount : (nAt + nCount - 1) % nCount;
    }
    setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget* pTarget = TabTarget(stops[nNext]);
    pTarget->setFocus(bNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // An edit box reached by Tab holds its text selected, to be typed over, active window or not.
    if (auto* pEdit = qobject_cast<QLineEdit*>(pTarget)) pEdit->selectAll();
    auto* pCombo = qobject_cast<QComboBox*>(pTarget);
    if (pCombo && pCombo->lineEdit()) pCombo->lineEdit()->selectAll();
    return true;
}

// The widget that takes the focus for the tab stop of control nId.
QWidget* CQtWindow::TabTarget(int nId) const {
    const std::span<const int> group = m_radioGroups.GroupOf(nId);
    if (group.empty()) return Control(nId);
    for (const int nMember : group) {
        if (GetCheck(nMember)) return Control(nMember);
    }
    return Control(group[0]);
}

// The tab stop that stands for a widget: the id of the control it is or belongs to (the edit
// line of a combo box), or for a radio the first of its group.
int CQtWindow::TabStopOf(const QWidget* pWidget) const {
    int nId = kNoControlId;
    for (const QWidget* p = pWidget; p && p != this && nId == kNoControlId; p = p->parentWidget()) {
        nId = IdOf(p);
    }
    const std::span<const int> group = m_radioGroups.GroupOf(nId);
    return group.empty() ? nId : group[0];
}

int CQtWindow::IdOf(const QObject* pObject) const {
    for (const auto& [nId, pWidget] : m_controls) {
        if (pWidget == pObject) return nId;
    }
    return kNoControlId;
}

bool CQtWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const int nId = IdOf(pWatched);
    const bool bRadio = !m_radioGroups.GroupOf(nId).empty();
    if (pEvent->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*pEvent);
        if (!isPlainKey(key)) return false;
        if (bRadio) return MoveInGroup(nId, key.key());
        switch (key.key()) {
            case Qt::Key_Up:
                return Spin(nId, 1);
            case Qt::Key_Down:
                return Spin(nId, -1);
            case Qt::Key_PageUp:
                return Spin(nId, kPageSteps);
            case Qt::Key_PageDown:
                return Spin(nId, -kPageSteps);
            default:
                return false;
        }
    }
    if (pEvent->type() == QEvent::Wheel && !bRadio) {
        const auto& wheel = static_cast<const QWheelEvent&>(*pEvent);
        m_nWheelRest += wheel.angleDelta().y();
        const int nSteps = m_nWheelRest / QWheelEvent::DefaultDeltasPerStep;
        m_nWheelRest -= nSteps * QWheelEvent::DefaultDeltasPerStep;
        if (nSteps != 0) Spin(nId, nSteps);
        return true;
    }
    return false;
}

// The arrow keys move within a radio group in template order, wrapping, and click the radio
// they land on, as the dialogs of the template's system do.
bool CQtWindow::MoveInGroup(int nId, int nKey) {
    int nDelta = 0;
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Left) nDelta = -1;
    if (nKey == Qt::Key_Down || nKey == Qt::Key_Right) nDelta = 1;
    if (nDelta == 0) return false;
    const std::size_t nSize = m_radioGroups.GroupOf(nId).size();
    int nNext = nId;
    QAbstractButton* pNext = nullptr;
    for (std::size_t i = 0; i < nSize && !pNext; ++i) {
        nNext = m_radioGroups.Neighbour(nNext, nDelta);
        pNext = ControlAs<QAbstractButton>(nNext);
        if (pNext && !(pNext->isEnabled() && pNext->isVisibleTo(this))) pNext = nullptr;
    }
    if (!pNext || nNext == nId) return true;
    setAttribute(Qt::WA_KeyboardFocusChange);
    pNext->setFocus(nDelta > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    pNext->click();
    return true;
}

bool CQtWindow::Spin(int nId, long nSteps) {
    return Route(SEvent{EEvent::kSpin, nId, 0, nSteps});
}

// Tab walks the tab stops in template order; the rest only take the focus by a click.
void CQtWindow::SetTabOrder() {
    QWidget* pPrevious = nullptr;
    for (const SControlTemplate& c : m_dialog.GetTemplate().controls) {
        QWidget* pWidget = Control(c.nId);
        if (!pWidget || !(c.flags & ctlflag::kTabStop)) continue;
        if (pPrevious) QWidget::setTabOrder(pPrevious, pWidget);
        pPrevious = pWidget;
    }
}

void CQtWindow::FocusFirstTabStop() {
    for (const SControlTemplate& c : m_dialog.GetTemplate().controls) {
        QWidget* pWidget = Control(c.nId);
        if (!pWidget || !(c.flags & ctlflag::kTabStop) || !pWidget->isEnabled()) continue;
        pWidget->setFocus(Qt::TabFocusReason);
        return;
    }
}

// The window opens for the keyboard: where the focus is shows from the start.
bool CQtWindow::Start() {
    m_bEnded = false;
    m_dialog.AttachWindow(this);
    setAttribute(Qt::WA_KeyboardFocusChange);
    const bool bDefaultFocus = m_dialog.OnInitDialog();
    if (bDefaultFocus) FocusFirstTabStop();
    return bDefaultFocus;
}

int CQtWindow::DoModal() {
    Start();
    // A dialog may end itself during its start-up; then there is no loop to run.
    const int nResult = m_bEnded ? result() : ExecModal(*this);
    m_dialog.DestroyWindow();
    m_dialog.AttachWindow(nullptr);
    return nResult;
}

QWidget* CQtWindow::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

template <class T>
T* CQtWindow::ControlAs(int nId) const {
    QWidget* pWidget = Control(nId);
    return pWidget ? qobject_cast<T*>(pWidget) : nullptr;
}

// ---- events into the dialog

bool CQtWindow::Route(const SEvent& e) {
    return m_dialog.OnEvent(e);
}

// IDOK and IDCANCEL are the dialog's own OK and cancel handling, not entries of its table.
void CQtWindow::OnButtonClicked(int nId) {
    if (nId == IDOK) return m_dialog.OnOK();
    if (nId == IDCANCEL) return m_dialog.OnCancel();
    Route(SEvent{EEvent::kClicked, nId});
}

// A click selects the radio alone in its group (clicking a selected one keeps it selected).
void CQtWindow::OnRadioClicked(int nId) {
    for (const int nMember : m_radioGroups.GroupOf(nId)) {
        if (auto* pRadio = ControlAs<QAbstractButton>(nMember)) {
            setCheckedAlone(*pRadio, nMember == nId);
        }
    }
    Route(SEvent{EEvent::kClicked, nId});
}

void CQtWindow::OnSliderReleased(int nId) {
    const SNotifyHeader header{nId, EEvent::kReleasedCapture};
    long nResult = 0;
    Route(SEvent{EEvent::kReleasedCapture, nId, 0, 0, &header, &nResult});
}

void CQtWindow::OnTimerTick(unsigned nId) {
    Route(SEvent{EEvent::kTimer, 0, nId});
}

void CQtWindow::reject() {
    m_dialog.OnCancel();
}

void CQtWindow::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_F1 && pEvent->modifiers() == Qt::NoModifier) {
        pEvent->accept();
        m_dialog.OnHelp();
        return;
    }
    QDialog::keyPressEvent(pEvent);  // Esc cancels, Enter clicks the default button
}

void CQtWindow::paintEvent(QPaintEvent* pEvent) {
    Route(SEvent{EEvent::kPaint});
    QDialog::paintEvent(pEvent);
}

std::unique_ptr<QMenu> CQtWindow::CreateContextMenu() {
    return m_systemMenu.CreateContextMenu();
}

// The chosen command is routed after the menu has closed, so a handler that opens a dialog
// does not run inside the menu's loop.
void CQtWindow::contextMenuEvent(QContextMenuEvent* pEvent) {
#ifdef _WIN32
    QDialog::contextMenuEvent(pEvent);  // the entries are in the native system menu there
#else
    const std::unique_ptr<QMenu> pMenu = CreateContextMenu();
    const QAction* pChosen = pMenu->exec(pEvent->globalPos());
    unsigned nCommand = 0;
    if (pChosen && CSystemMenu::CommandOf(*pChosen, nCommand)) {
        Route(SEvent{EEvent::kSysCommand, 0, nCommand});
    }
#endif
}

#ifdef _WIN32
bool CQtWindow::nativeEvent(const QByteArray& eventType, void* pMessage, qintptr* pResult) {
    unsigned nCommand = 0;
    long lParam = 0;
    if (ProgramSysCommandOf(pMessage, nCommand, lParam)) {
        Route(SEvent{EEvent::kSysCommand, 0, nCommand, lParam});
        if (pResult) *pResult = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, pMessage, pResult);
}
#endif

// ---- IWindow: controls

bool CQtWindow::HasControl(int nId) const {
    return Control(nId) != nullptr;
}

std::string CQtWindow::GetText(int nId) const {
    const QWidget* pWidget = Control(nId);
    return pWidget ? ToStdString(ControlText(*pWidget)) : std::string();
}

void CQtWindow::SetText(int nId, std::string_view text) {
    if (QWidget* pWidget = Control(nId)) SetControlText(*pWidget, ToQString(text));
}

bool CQtWindow::GetCheck(int nId) const {
    const auto* pButton = ControlAs<QAbstractButton>(nId);
    return pButton && pButton->isChecked();
}

// Unlike a click, setting the state leaves the rest of the group alone, so a group may be
// cleared entirely.
void CQtWindow::SetCheck(int nId, bool bChecked) {
    auto* pButton = ControlAs<QAbstractButton>(nId);
    if (pButton && pButton->isCheckable()) setCheckedAlone(*pButton, bChecked);
}

int CQtWindow::GetSliderPos(int nId) const {
    const auto* pTrackbar = ControlAs<CTrackbar>(nId);
    return pTrackbar ? pTrackbar->value() : 0;
}

void CQtWindow::SetSliderRange(int nId, int nMin, int nMax) {
    if (auto* pTrackbar = ControlAs<CTrackbar>(nId)) pTrackbar->SetRange(nMin, nMax);
}

void CQtWindow::SetSliderPos(int nId, int nPos) {
    if (auto* pTrackbar = ControlAs<CTrackbar>(nId)) pTrackbar->setValue(nPos);
}

void CQtWindow::SetSliderTickFreq(int nId, int nFreq) {
    if (auto* pTrackbar = ControlAs<CTrackbar>(nId)) pTrackbar->setTickInterval(nFreq);
}

bool CQtWindow::IsBeingChanged(int nId) const {
    if (const auto* pEdit = ControlAs<QLineEdit>(nId)) {
        return pEdit->hasFocus() && pEdit->isModified();
    }
    if (const auto* pTrackbar = ControlAs<CTrackbar>(nId)) return pTrackbar->IsHeld();
    return false;
}

void CQtWindow::FocusAndSelect(int nId) {
    QWidget* pWidget = Control(nId);
    if (!pWidget) return;
    pWidget->setFocus(Qt::OtherFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) pEdit->selectAll();
}

int CQtWindow::GetCaretPos(int nId) const {
    const auto* pEdit = ControlAs<QLineEdit>(nId);
    return pEdit ? pEdit->cursorPosition() : 0;
}

void CQtWindow::SetCaretPos(int nId, int nPos) {
    if (auto* pEdit = ControlAs<QLineEdit>(nId)) pEdit->setCursorPosition(nPos);
}

// A reason may name a path of any length; wrapped, the tip stays on the screen.
void CQtWindow::SetToolTip(int nId, std::string_view text) {
    if (QWidget* pWidget = Control(nId)) {
        pWidget->setToolTip(ToQString(WrapText(text, kToolTipColumns, kToolTipLines)));
    }
}

// The list changes without a signal to the dialog: only the user's choice is an event.
void CQtWindow::SetComboItems(int nId, const std::vector<std::string>& items) {
    auto* pCombo = ControlAs<QComboBox>(nId);
    if (!pCombo) return;
    const QSignalBlocker blocker(pCombo);
    const QString text = pCombo->currentText();
    pCombo->clear();
    for (const std::string& item : items) {
        pCombo->addItem(ToQString(item));
        pCombo->setItemData(pCombo->count() - 1, ToQString(item), Qt::ToolTipRole);
    }
    pCombo->setCurrentIndex(-1);
    pCombo->setEditText(text);
}

int CQtWindow::GetComboSelection(int nId) const {
    const auto* pCombo = ControlAs<QComboBox>(nId);
    if (!pCombo || pCombo->currentIndex() < 0) return -1;
    // A typed text that is no entry's leaves the index where it was: it is no choice.
    return pCombo->currentText() == pCombo->itemText(pCombo->currentIndex())
               ? pCombo->currentIndex()
               : -1;
}

void CQtWindow::SetComboSelection(int nId, int nIndex) {
    auto* pCombo = ControlAs<QComboBox>(nId);
    if (!pCombo) return;
    const QSignalBlocker blocker(pCombo);
    pCombo->setCurrentIndex(nIndex >= 0 && nIndex < pCombo->count() ? nIndex : -1);
    // A long entry shows its beginning, the device's name.
    if (QLineEdit* pEdit = pCombo->lineEdit()) pEdit->setCursorPosition(0);
}

// ---- IWindow: the window

void CQtWindow::MessageBox(std::string_view text, std::string_view caption, EOwner owner) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok,
                    owner == EOwner::kWindow ? this : nullptr);
    box.setTextFormat(Qt::PlainText);
    ExecModal(box);
}

unsigned CQtWindow::SetTimer(unsigned nId, unsigned nPeriodMs) {
    return m_pTimers->Set(nId, nPeriodMs);
}

void CQtWindow::KillTimer(unsigned nId) {
    m_pTimers->Kill(nId);
}

int CQtWindow::RunModal(CDialog& dialog) {
    CQtWindow child(dialog, this);
    return child.DoModal();
}

void CQtWindow::EndDialog(int nResult) {
    m_bEnded = true;
    done(nResult);
}

void CQtWindow::AppendSystemMenuSeparator() {
    m_systemMenu.AppendSeparator();
}

void CQtWindow::AppendSystemMenuItem(unsigned nCommand, std::string_view text) {
    m_systemMenu.AppendItem(nCommand, ToQString(text));
}

// Qt keeps one icon with every size; the window system picks the big and the small one.
void CQtWindow::SetIcon(int nIconId, bool) {
    const QIcon icon = LoadIconResource(nIconId, kWindowIconSize);
    if (!icon.isNull()) setWindowIcon(icon);
}

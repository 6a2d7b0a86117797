// SPDX-License-Identifier: MIT
// The IWindow side of the window: the controls' texts, checks, sliders, caret, tooltips and
// lists, and what the window itself does for the dialog.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

#include "framework/dialog.h"
#include "framework/text_wrap.h"
#include "qt/control_factory.h"
#include "qt/icon_resource.h"
#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "qt/trackbar.h"
#include "qt/window_timers.h"
#include "store/qt_text.h"

namespace {

constexpr std::size_t kToolTipColumns = 80;
constexpr std::size_t kToolTipLines = 20;

// Unlike a click, this leaves the rest of the group alone, so that a group may be cleared.
void setCheckedAlone(QAbstractButton& button, bool bChecked) {
    const bool bExclusive = button.autoExclusive();
    button.setAutoExclusive(false);
    button.setChecked(bChecked);
    button.setAutoExclusive(bExclusive);
}

}  // namespace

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

// Qt keeps one icon with every size; the window system picks the big and the small one. So the
// small one's call finds the icon set already and spares decoding every size again.
void CQtWindow::SetIcon(int nIconId, bool) {
    if (nIconId == m_nIconId && !windowIcon().isNull()) return;
    const QIcon icon = LoadIconResource(nIconId, kWindowIconSize);
    if (icon.isNull()) return;
    setWindowIcon(icon);
    m_nIconId = nIconId;
}

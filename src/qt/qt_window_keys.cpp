// SPDX-License-Identifier: MIT
// The keyboard's ways through the window: Tab over the tab stops and radio groups, the arrows
// within a group, the knob keys of an edit box.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "qt/qt_window.h"
#include "qt/trackbar.h"

namespace {

constexpr long kPageSteps = 10;  // Page Up and Page Down turn a knob ten steps

bool isPlainKey(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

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

// SPDX-License-Identifier: MIT
// Building the window from its template, and the events it routes into the dialog.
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
#include "qt/trackbar.h"
#include "qt/window_timers.h"
#include "store/qt_text.h"
#ifdef _WIN32
#include "qt/native_system_menu.h"
#endif

namespace {

constexpr double kQuartersPerChar = 4.0;  // horizontal dialog units per average character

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
        if (ControlAs<QAbstractButton>(nMember)) SetCheck(nMember, nMember == nId);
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

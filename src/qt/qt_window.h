// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "framework/event_table.h"
#include "framework/radio_groups.h"
#include "framework/window.h"
#include "qt/dialog_units.h"
#include "qt/system_menu.h"

class CDialog;
class CWindowTimers;
struct SControlTemplate;
class QMenu;

// The window of one dialog, built from its template: widgets per control, placed in dialog units
// of the application's font (widened where a text would not fit), fixed in size. Clicks, slider
// releases, timer ticks, paints and system commands go through the dialog's event table; the button
// IDOK runs the dialog's OK handling, Esc and closing the window its cancel handling, F1 its help.
//
// Every modal loop (this window's own, message boxes) runs through ExecModal, so tests answer
// them with SetModalHook (modal_run.h).
class CQtWindow : public QDialog, public IWindow {
    Q_OBJECT
public:
    // pOwner: the window that owns this one; nullptr for the program's main window.
    explicit CQtWindow(CDialog& dialog, QWidget* pOwner = nullptr);
    ~CQtWindow() override;

    // Attaches the dialog and runs its start-up; when that leaves the focus to the window, the
    // first tab stop of the template gets it. Returns what OnInitDialog returned.
    bool Start();
    // Start, the modal loop, then the dialog's DestroyWindow and detach. Returns the id of the
    // button that closed the window.
    int DoModal();

    // The widget of a control id, nullptr when there is none.
    QWidget* Control(int nId) const;
    const CDialogUnits& Units() const { return m_units; }
    // What a right click on the panel offers: the window commands, then the system menu entries.
    std::unique_ptr<QMenu> CreateContextMenu();

    // IWindow.
    bool HasControl(int nId) const override;
    std::string GetText(int nId) const override;
    void SetText(int nId, std::string_view text) override;
    bool GetCheck(int nId) const override;
    void SetCheck(int nId, bool bChecked) override;
    int GetSliderPos(int nId) const override;
    void SetSliderRange(int nId, int nMin, int nMax) override;
    void SetSliderPos(int nId, int nPos) override;
    void SetSliderTickFreq(int nId, int nFreq) override;
    bool IsBeingChanged(int nId) const override;
    void FocusAndSelect(int nId) override;
    int GetCaretPos(int nId) const override;
    void SetCaretPos(int nId, int nPos) override;
    void SetToolTip(int nId, std::string_view text) override;
    void SetComboItems(int nId, const std::vector<std::string>& items) override;
    int GetComboSelection(int nId) const override;
    void SetComboSelection(int nId, int nIndex) override;
    void MessageBox(std::string_view text, std::string_view caption, EOwner owner) override;
    unsigned SetTimer(unsigned nId, unsigned nPeriodMs) override;
    void KillTimer(unsigned nId) override;
    int RunModal(CDialog& dialog) override;
    void EndDialog(int nResult) override;
    bool HasSystemMenu() const override { return true; }
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(unsigned nCommand, std::string_view text) override;
    void SetIcon(int nIconId, bool bBig) override;

public slots:
    void reject() override;

protected:
    bool focusNextPrevChild(bool bNext) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
#ifdef _WIN32
    bool nativeEvent(const QByteArray& eventType, void* pMessage, qintptr* pResult) override;
#endif

private:
    void BuildControls();
    QWidget* ParentFor(const SControlTemplate& c);
    void FitUnitsToTexts();
    void ConnectControl(int nId, QWidget& widget);
    void SetTabOrder();
    void FocusFirstTabStop();
    QWidget* TabTarget(int nId) const;
    int TabStopOf(const QWidget* pWidget) const;
    bool MoveInGroup(int nId, int nKey);
    bool Spin(int nId, long nSteps);
    int IdOf(const QObject* pObject) const;
    void OnButtonClicked(int nId);
    void OnRadioClicked(int nId);
    void OnSliderReleased(int nId);
    void OnTimerTick(unsigned nId);
    bool Route(const SEvent& e);
    template <class T>
    T* ControlAs(int nId) const {
        QWidget* pWidget = Control(nId);
        return pWidget ? qobject_cast<T*>(pWidget) : nullptr;
    }

    CDialog& m_dialog;
    CDialogUnits m_units;
    CRadioGroups m_radioGroups;
    CSystemMenu m_systemMenu;
    std::vector<std::pair<const SControlTemplate*, QWidget*>> m_widgets;  // in template order
    std::map<int, QWidget*> m_controls;  // the same children, by control id
    CWindowTimers* m_pTimers;            // a child of this window
    bool m_bEnded = false;
    int m_nWheelRest = 0;  // wheel turn over an edit box short of a whole step
    int m_nIconId = 0;     // the resource the window icon came from
};

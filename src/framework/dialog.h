// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "framework/event_table.h"
#include "framework/window.h"

struct SDialogTemplate;
class CDataExchange;

// A dialog on a template: data exchange, start-up, OK and cancel handling, event dispatch.
// The window is attached by whoever shows the dialog (the Qt host, or a test's fake).
class CDialog {
public:
    explicit CDialog(const SDialogTemplate& tmpl) : m_template(tmpl) {}
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    const SDialogTemplate& GetTemplate() const { return m_template; }
    int GetTemplateId() const;

    void AttachWindow(IWindow* pWindow) { m_pWindow = pWindow; }
    IWindow* GetWindow() const { return m_pWindow; }

    // Default start: members to controls. Returns TRUE to leave the focus to the dialog.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // TRUE: controls to members, validated; FALSE: members to controls. Returns success.
    bool UpdateData(bool bSaveAndValidate = true);

    // Exchange from the controls; close with IDOK only when it succeeds.
    virtual void OnOK();
    // Close at once with IDCANCEL, no exchange.
    virtual void OnCancel();
    // Called by the host when the modal run ends, before the window goes away.
    virtual bool DestroyWindow();

    // Routes an event through the dialog's event table; false when the table has no entry.
    virtual bool OnEvent(const SEvent& e);
    // The help command (F1); the framework's default help action has nothing to show.
    virtual void OnHelp() {}

    // A message box owned by this dialog with the application name as caption.
    void MessageBox(std::string_view text);

protected:
    IWindow& Wnd() const { return *m_pWindow; }

private:
    const SDialogTemplate& m_template;
    IWindow* m_pWindow = nullptr;
};

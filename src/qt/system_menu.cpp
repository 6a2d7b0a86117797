// SPDX-License-Identifier: MIT
#include "qt/system_menu.h"

#include <QAction>
#include <QMenu>

#ifdef _WIN32
#include "qt/native_system_menu.h"
#endif

void CSystemMenu::AppendSeparator() {
    m_entries.push_back({true, 0, {}});
#ifdef _WIN32
    AppendNativeSystemMenuSeparator(m_window.winId());
#endif
}

void CSystemMenu::AppendItem(unsigned nCommand, const QString& text) {
    m_entries.push_back({false, nCommand, text});
#ifdef _WIN32
    AppendNativeSystemMenuItem(m_window.winId(), nCommand, text);
#endif
}

std::unique_ptr<QMenu> CSystemMenu::CreateContextMenu() const {
    // The menu is a child of the window but owned by the returned pointer, so the caller must drop
    // it before the window goes.
    auto pMenu = std::make_unique<QMenu>(&m_window);
    if (m_window.windowFlags() & Qt::WindowMinimizeButtonHint) {
        pMenu->addAction(QStringLiteral("Mi&nimize"), &m_window, &QWidget::showMinimized);
    }
    // The tab puts Alt+F4 in the shortcut column as text only; it binds no key.
    pMenu->addAction(QStringLiteral("&Close\tAlt+F4"), &m_window, &QWidget::close);
    for (const SEntry& entry : m_entries) {
        if (entry.bSeparator) {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(entry.text);  // '&' stays a mnemonic
        // Storing the command as unsigned marks the action as an entry, since CommandOf tests for
        // exactly that type.
        pAction->setData(QVariant::fromValue(entry.nCommand));
    }
    return pMenu;
}

bool CSystemMenu::CommandOf(const QAction& action, unsigned& nCommand) {
    const QVariant data = action.data();
    // Minimize and Close carry no data, so they fail here and nCommand stays untouched.
    if (data.typeId() != QMetaType::UInt) return false;
    nCommand = data.toUInt();
    return true;
}

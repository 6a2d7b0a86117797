// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// The entries that the program adds to its window's system menu. On Windows they go into the
// native system menu; where the window system owns the title bar's menu, they go at the end of
// the window's context menu instead.
class CSystemMenu {
public:
    explicit CSystemMenu(QWidget& window) : m_window(window) {}

    void AppendSeparator();
    void AppendItem(unsigned nCommand, const QString& text);

    // The window's context menu: minimize (where the window has the box) and close, then the
    // entries. Each entry's action carries its command as data.
    std::unique_ptr<QMenu> CreateContextMenu() const;
    // The command of an entry's action; false for any other action.
    static bool CommandOf(const QAction& action, unsigned& nCommand);

private:
    struct SEntry {
        bool bSeparator;
        unsigned nCommand;
        QString text;
    };
    QWidget& m_window;
    std::vector<SEntry> m_entries;
};

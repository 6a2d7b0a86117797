// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <type_traits>
#include <variant>

// What the window system tells a dialog. Window-wide events carry control id 0.
enum class EEvent {
    kSysCommand,  // nParam: command id, lParam: its argument
    kPaint,
    kQueryDragIcon,    // the handler's result goes to *pResult
    kClicked,          // a button's click
    kReleasedCapture,  // a slider let go of the mouse
    kTimer,            // nParam: timer id
    kChanged,          // the user changed the text of an edit box
    kSelChanged,       // the user chose an entry of a combo box
    kScrolled,         // a slider moved by a key or the wheel
    kSpin,             // Up, Down, Page Up, Page Down or the wheel on an edit box; lParam: steps,
                       // up positive, a page ten
};

struct SNotifyHeader {
    int nIdFrom;
    EEvent code;
};

struct SEvent {
    EEvent event;
    int nControlId = 0;
    unsigned nParam = 0;
    long lParam = 0;
    const SNotifyHeader* pHeader = nullptr;
    long* pResult = nullptr;
};

// One entry of a dialog's event table: (event, control id, handler), as data. A row with a last
// id covers the controls from its id to that one, such as the radios of a group.
template <class T>
struct SEventEntry {
    using Plain = void (T::*)();
    using WithId = void (T::*)(unsigned);
    using WithIdAndArg = void (T::*)(unsigned, long);
    using Notify = void (T::*)(const SNotifyHeader*, long*);
    using Query = long (T::*)();

    EEvent event;
    int nControlId;
    std::variant<Plain, WithId, WithIdAndArg, Notify, Query> handler;
    int nLastControlId = 0;  // 0: nControlId alone

    bool Covers(int nId) const {
        return nLastControlId == 0 ? nId == nControlId : nId >= nControlId && nId <= nLastControlId;
    }
};

// Finds the first entry for the event and control and calls its handler.
// Returns false when nothing in the table takes the event.
template <class T>
bool DispatchEvent(T& target, std::span<const SEventEntry<T>> table, const SEvent& e) {
    for (const SEventEntry<T>& entry : table) {
        if (entry.event != e.event || !entry.Covers(e.nControlId)) continue;
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, typename SEventEntry<T>::Plain>) {
                    (target.*member)();
                } else if constexpr (std::is_same_v<M, typename SEventEntry<T>::WithId>) {
                    (target.*member)(e.nParam);
                } else if constexpr (std::is_same_v<M, typename SEventEntry<T>::WithIdAndArg>) {
                    (target.*member)(e.nParam, e.lParam);
                } else if constexpr (std::is_same_v<M, typename SEventEntry<T>::Notify>) {
                    const SNotifyHeader header{e.nControlId, e.event};
                    long ignored = 0;
                    (target.*member)(e.pHeader ? e.pHeader : &header,
                                     e.pResult ? e.pResult : &ignored);
                } else {
                    const long result = (target.*member)();
                    if (e.pResult) *e.pResult = result;
                }
            },
            entry.handler);
        return true;
    }
    return false;
}

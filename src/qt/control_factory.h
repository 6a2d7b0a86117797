// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <utility>
#include <vector>

class CDialogUnits;
class QWidget;
struct SControlTemplate;
struct SDialogTemplate;

// The widget for one control of a template, with its text, accessible name and focus policy.
// A radio comes exclusive among its siblings; a text label keeps what it shows as its accessible
// name, and the template's name becomes its description.
// Returns nullptr for a kind it does not know.
QWidget* CreateControl(const SControlTemplate& control, QWidget* pParent);
// Places and sizes the widget in pixels from the control's dialog units.
void PlaceControl(QWidget& widget, const SControlTemplate& control, const CDialogUnits& units);
// The width in pixels that the widget needs to show its whole text in its style (the text and
// what the style draws around it, such as a radio's indicator); 0 for a widget without text.
int NeededWidth(const QWidget& widget);

// A control's window text: the caption of a button, box or label, the text of an edit box;
// other controls keep theirs as the widget's window title, which is never shown.
QString ControlText(const QWidget& widget);
void SetControlText(QWidget& widget, const QString& text);

// Each label beside a field becomes that field's buddy, so that a screen reader hears the label
// as the field's name (its labelled-by relation) and the label's mnemonic goes to the field.
void LinkLabels(const SDialogTemplate& tmpl,
                const std::vector<std::pair<const SControlTemplate*, QWidget*>>& widgets);

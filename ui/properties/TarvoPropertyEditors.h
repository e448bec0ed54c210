#pragma once
// The editor kinds the factory makes, one per value type. Each owns an inner component with
// its value widget (and, for filter conditions, the operator box); the widgets carry the
// component IDs of WidgetId so scripts reach them as a user does.

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyComponent.h"

#define TARVO_PROPERTY_EDITOR(Name)                                                                          \
    class Name final : public TarvoPropertyComponent                                                         \
    {                                                                                                        \
    public:                                                                                                  \
        class InternalWrapperComponent;                                                                      \
        Name(const TarvoProperty& property, bool withOperator);                                              \
                                                                                                             \
        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Name)                                                  \
    }

// Types 1 and 9: a text field, multi-line when the row is not inline.
TARVO_PROPERTY_EDITOR(TarvoTextPropertyComponent);
// Type 2: an integer field, with a second one for "Between".
TARVO_PROPERTY_EDITOR(TarvoNumericPropertyComponent);
// Type 3: a decimal field, with a second one for "Between".
TARVO_PROPERTY_EDITOR(TarvoDecimalPropertyComponent);
// Type 4: the date field with its calendar.
TARVO_PROPERTY_EDITOR(TarvoDatePropertyComponent);
// Type 5: a tick box.
TARVO_PROPERTY_EDITOR(TarvoBooleanPropertyComponent);
// Type 6: a folder, chosen through the host's file chooser.
TARVO_PROPERTY_EDITOR(TarvoPathPropertyComponent);
// Type 7: a combo box of the record's choices or of the server's choice list.
TARVO_PROPERTY_EDITOR(TarvoListPropertyComponent);
// Type 8: a swatch that opens the colour selector.
TARVO_PROPERTY_EDITOR(TarvoColourPropertyComponent);
// Type 10: the chosen entries' texts and a "..." button that opens a check list of the
// server's choice list (TarvoMultiListDialog.h).
class TarvoMultiListPropertyComponent final : public TarvoPropertyComponent
{
public:
    class InternalWrapperComponent;
    class InternalMultiListDialog;
    TarvoMultiListPropertyComponent(const TarvoProperty& property, bool withOperator);

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoMultiListPropertyComponent)
};

#undef TARVO_PROPERTY_EDITOR

// Every editor kind passes this label height to the base.
inline constexpr int kPropertyLabelHeight = 22;
// The height of an inline row and of a row's value under its label.
inline constexpr int kPropertyRowHeight = 25;

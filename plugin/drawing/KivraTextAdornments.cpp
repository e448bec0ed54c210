/*
 * Draws three kinds of marks over text on screen: brackets around tagged ranges, a pin at
 * insertion points and a colour block behind or over untagged text. Each Draw runs inside Logged,
 * so a failure ends in the log, and makes its checks before it touches the port. The tag attribute
 * found by TagOf drives two of them: the brackets compare the tags of neighbouring runs through
 * KivraTaggedRange::AtRun, while the colour block asks TagNumber whether the tag counts as one.
 */
#include "plugin/drawing/KivraTextAdornments.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "plugin/NorlaFactoryList.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"

#include "common/Logger.h"

#include <algorithm>
#include <optional>

NORLA_REGISTER_IMPLEMENTATION(CNorlaKivraTextAdornment, 0x186219)
NORLA_REGISTER_IMPLEMENTATION(TarvoInsPointAdornment, 0x186286)
NORLA_REGISTER_IMPLEMENTATION(TarvoGTAServiceProvider, 0x18623D)
NORLA_REGISTER_IMPLEMENTATION(TarvoGlobalTextAdornment, 0x18623E)

namespace
{
using tarvo::session::kTagAttributeClass;

// Printing and PDF output (0x200) and the other drawing for output (0x1000).
constexpr uint32_t kNotOnScreen = 0x1200;
constexpr double kBarWidth = 2.0;
constexpr double kSerifLength = 5.0;
constexpr double kTableMarkHeight = 10.0;
constexpr double kTableMarkWidth = 15.0;
constexpr double kPinLineWidth = 2.0;

// Either output bit alone rules the drawing out: flags of 0x200 or 0x1000 both fail the test.
bool OnScreen(const host::TextDrawArgs& args)
{
    return (args.flags & kNotOnScreen) == 0 && args.graphics != nullptr && args.graphics->port != nullptr;
}

// An absent tag comes back as an empty optional, which never equals a present one, so AtRun can
// compare neighbours without a separate test.
std::optional<host::AttributeValue> TagOf(const host::AttributeList& attributes)
{
    const auto it = attributes.find(kTagAttributeClass);
    return it == attributes.end() ? std::nullopt : std::optional<host::AttributeValue>(it->second);
}

// The tag value's integer: the tag index of a tag, the number of a plain integer value.
int64_t TagNumber(const host::AttributeValue& value)
{
    if (value.GetType() == host::AttributeType::List)
    {
        // The number is the third item: a list ending in 7 at that place gives 7. A shorter list,
        // or text or a nested list there, gives 0, which the highlight treats as untagged.
        const auto& items = value.AsList();
        return items.size() > 2 && items[2].GetType() != host::AttributeType::Text &&
                       items[2].GetType() != host::AttributeType::List
                   ? items[2].AsInt64()
                   : 0;
    }
    if (value.GetType() == host::AttributeType::Text || value.GetType() == host::AttributeType::Real)
        return 0;
    return value.GetType() == host::AttributeType::Bool ? (value.AsBool() ? 1 : 0) : value.AsInt64();
}

// The run's width as drawn: a break glyph at its end takes nothing.
double RunWidth(const host::TextRunGlyphs& glyphs)
{
    double width = glyphs.widthFromFirst;
    // Widths are 16.16 fixed point, so 655360 stands for 10: a run 120 wide ending in such a break
    // is drawn 110 wide. The last width must belong to the last glyph ID.
    if (!glyphs.ids.empty() && glyphs.ids.back() == -1)
        width -= static_cast<double>(glyphs.fixedWidths.back()) / 65536.0;
    return width;
}

// Fills the path, then strokes it (the serifs enclose no area).
template <class Build>
void FillThenStroke(host::IGraphicsPort& port, Build&& build)
{
    // The builder runs twice, once for the fill and once for the stroke, so it must only add path
    // segments and give the same path both times.
    port.NewPath();
    build();
    port.SetRGBColour(1.0, 0.0, 0.0);
    port.Fill();
    build();
    port.Stroke();
}

// The bar grows to the right of x, so a caller that wants its right edge somewhere must subtract
// the bar's width.
void Bar(host::IGraphicsPort& port, double x, double top, double bottom)
{
    port.MoveTo(x, top);
    port.LineTo(x + kBarWidth, top);
    port.LineTo(x + kBarWidth, bottom);
    port.LineTo(x, bottom);
    port.LineTo(x, top);
}

// The serifs point right, into the range: at x 100 the bar covers 100 to 102 and the serifs reach
// 107.
void StartMark(host::IGraphicsPort& port, double x, double top, double bottom)
{
    Bar(port, x, top, bottom);
    port.MoveTo(x + kBarWidth, top);
    port.LineTo(x + kBarWidth + kSerifLength, top);
    port.MoveTo(x + kBarWidth, bottom);
    port.LineTo(x + kBarWidth + kSerifLength, bottom);
    port.ClosePath();
}

// Mirror image of StartMark, with x still the bar's left edge: at x 198 the bar covers 198 to 200
// and the serifs reach back to 193.
void EndMark(host::IGraphicsPort& port, double x, double top, double bottom)
{
    Bar(port, x, top, bottom);
    port.MoveTo(x, top);
    port.LineTo(x - kSerifLength, top);
    port.MoveTo(x, bottom);
    port.LineTo(x - kSerifLength, bottom);
    port.ClosePath();
}

void TableMark(host::IGraphicsPort& port, double x, double top)
{
    port.SetLineWidth(kTableMarkWidth);
    FillThenStroke(port,
                   [&]
                   {
                       port.MoveTo(x, top);
                       port.LineTo(x, top + kTableMarkHeight);
                       port.ClosePath();
                   });
}

// Catches what derives from std::exception, so that it does not pass into the host's text drawing;
// the name given completes the log message.
template <class Call>
void Logged(const char* what, Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "The {} could not be drawn: {}", what, e.what());
    }
}
} // namespace

// Joins the run's tagged stretch with one equal neighbour on each side, which is enough to tell
// whether the range goes on past this run's edges. With one tag on runs 10 to 20 and 20 to 30,
// both yield the range 10 to 30: the first only starts it, the second only ends it.
KivraTaggedRange KivraTaggedRange::AtRun(const host::TextRunDrawData& run)
{
    KivraTaggedRange range;
    const host::TextAttributeStrand& strand = *run.strand;
    const int p = run.firstIndex, n = run.characterCount;
    const host::StrandRun local = strand.LocalAttributesAt(p);
    const auto tag = TagOf(local.attributes);
    if (tag)
    {
        // c counts the characters from p to the end of the attribute run. For a run from 10 to 40
        // drawn as 15 characters from 10, c is 30 and end is first 25; the lookup at 25 finds the
        // same run and moves end to 40, so no end mark falls at the line break.
        const int s = local.start, c = local.start + local.length - p;
        int start = std::max(s, 0), end = p + std::min(c, n);
        if (s > 0)
            if (const host::StrandRun before = strand.LocalAttributesAt(s - 1);
                TagOf(before.attributes) == tag)
                start = before.start;
        // The run that follows, counted from the end (the run itself when the line cut it short).
        if (const host::StrandRun after = strand.LocalAttributesAt(end); TagOf(after.attributes) == tag)
            end = after.start + after.length;
        range.start = std::max(start, 0);
        range.end = std::max(end, range.start);
    }
    // The last run of the text counts as an end whatever range.end holds.
    range.startsHere = range.start == p;
    range.endsHere = range.end == p + n || p + n == strand.GetTextLength();
    return range;
}

void CNorlaKivraTextAdornment::Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run)
{
    Logged("tag marks",
           [&]
           {
               if (!OnScreen(args) || run == nullptr || run->line == nullptr || run->strand == nullptr)
                   return;
               // Without the tag service the marks are still drawn; only a service that says they
               // are hidden stops them.
               if (auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
                   tags != nullptr && !tags->AreTagMarksShown())
                   return;
               host::IGraphicsPort& port = *args.graphics->port;
               const double top = run->line->top, bottom = run->line->bottom;
               // In a table the block replaces the brackets, so the range is not worked out at
               // all.
               if (run->inTable)
               {
                   TableMark(port, run->originX, top);
                   return;
               }
               const KivraTaggedRange range = KivraTaggedRange::AtRun(*run);
               // The end mark's place depends on the glyph widths; without them a start mark can
               // still be drawn.
               const bool ends = range.endsHere && run->glyphs != nullptr;
               if (!range.startsHere && !ends)
                   return;
               // A run that starts and ends a range gets both marks in one path.
               port.SetLineWidth(1.0);
               FillThenStroke(port,
                              [&]
                              {
                                  if (range.startsHere)
                                      StartMark(port, run->originX, top, bottom);
                                  // Subtracting the bar's width sets its right edge on the run's
                                  // end: origin 100 and width 100 put the bar at 198 to 200.
                                  if (ends)
                                      EndMark(port, run->originX + RunWidth(*run->glyphs) - kBarWidth, top,
                                              bottom);
                              });
           });
}

void TarvoInsPointAdornment::Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run)
{
    Logged("insertion point",
           [&]
           {
               auto* settings =
                   QuerySessionInterface<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
               if (!OnScreen(args) || settings == nullptr || !settings->ShowsInsertionPoints() ||
                   run == nullptr || run->glyphs == nullptr)
                   return;
               const double top = run->glyphs->top, bottom = run->glyphs->bottom, h = bottom - top;
               const double cx = run->originX + run->glyphs->firstPosition;
               host::IGraphicsPort& port = *args.graphics->port;
               // A stem with a diamond on top, scaled to the glyph height. With top 0 and bottom
               // 80 the stem rises from 80 to 20, and the diamond spans 20 down to 0 and 10 to
               // each side of cx.
               const auto pin = [&]
               {
                   port.NewPath();
                   port.MoveTo(cx, bottom);
                   port.LineTo(cx, top + h / 4);
                   port.LineTo(cx - h / 8, top + h / 8);
                   port.LineTo(cx, top);
                   port.LineTo(cx + h / 8, top + h / 8);
                   port.LineTo(cx, top + h / 4);
                   port.ClosePath();
               };
               port.SaveState();
               port.SetLineWidth(kPinLineWidth);
               pin();
               port.SetRGBColour(1.0, 0.0, 0.0);
               port.Stroke();
               port.SetLineWidth(kPinLineWidth);
               // Built anew for the fill; its NewPath drops anything left from the stroke.
               pin();
               port.SetRGBColour(1.0, 0.0, 0.0);
               port.Fill();
               port.RestoreState();
           });
}

bool TarvoGlobalTextAdornment::AppliesTo(const host::UIDRef& text)
{
    // Stays false when a check returns early or an exception is logged, since a return inside the
    // lambda leaves only the lambda.
    bool applies = false;
    Logged("untagged text",
           [&]
           {
               auto* settings =
                   QuerySessionInterface<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
               if (text.database == nullptr || settings == nullptr || settings->GetUntaggedHighlight() != 1)
                   return;
               const KivraDocument document(text.database, host::Database::kRootUID);
               applies = document.IsValid() && document.GetDocKind() == kKivraDocLayout;
           });
    return applies;
}

void TarvoGlobalTextAdornment::Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run)
{
    Logged("untagged text",
           [&]
           {
               if (!OnScreen(args) || run == nullptr || run->glyphs == nullptr || run->line == nullptr ||
                   run->strand == nullptr)
                   return;
               // The tag at the run's first character speaks for the whole run. A missing tag and
               // a tag whose number is 0 are both highlighted.
               if (const auto tag = TagOf(run->strand->LocalAttributesAt(run->firstIndex).attributes);
                   tag && TagNumber(*tag) != 0)
                   return;
               const int32_t colour = TarvoLoginData::Instance().GetGlobalTextColour();
               host::IGraphicsPort& port = *args.graphics->port;
               // The colour is packed with red in the high byte of three: 0xFF8000 gives 1.0,
               // about 0.5 and 0.0. The masks drop the bits above.
               port.SetRGBColour(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                 (colour & 0xFF) / 255.0);
               // From the line's bottom up to its top.
               port.NewPath();
               // The height is negative when the top has the smaller coordinate: bottom 112 and
               // top 100 give -12.
               port.RectanglePath(run->originX, run->line->bottom, run->glyphs->widthFromFirst,
                                  run->line->top - run->line->bottom);
               port.Fill();
           });
}

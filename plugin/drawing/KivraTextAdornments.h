#pragma once
// The text adornments that show how the layout's text relates to the editorial content, on
// screen only: red marks at the start and end of every tagged range, a red pin at every
// insertion point, and the untagged text of layout documents painted in the user's colour.
// The host hands the tag marks only runs with the tag attribute and the pin only runs with the
// insertion-point attribute; the highlight is asked per text whether it applies.

#include "host/kernel/Responders.h"
#include "host/text/TextAdornments.h"

// Where a tagged range lies around a run, and whether the run starts or ends it.
struct KivraTaggedRange
{
    int start = 0;
    int end = 1;
    bool startsHere = false;
    bool endsHere = false;

    static KivraTaggedRange AtRun(const host::TextRunDrawData& run);
};

// What the two run adornments share: their priority, and nothing else to say to the host.
class KivraRunAdornment : public host::CPMUnknown<host::ITextAdornment>
{
public:
    using CPMUnknown::CPMUnknown;
    uint32_t GetDrawPriority() override { return 0xBFFF8000; }
    void AdornmentChanged() override {}
    int32_t GetInkBoundsExtent() override { return 0; }
};

class CNorlaKivraTextAdornment : public KivraRunAdornment
{
public:
    using KivraRunAdornment::KivraRunAdornment;
    void Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run) override;
};

class TarvoInsPointAdornment : public KivraRunAdornment
{
public:
    using KivraRunAdornment::KivraRunAdornment;
    void Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run) override;
};

class TarvoGTAServiceProvider : public host::CPMUnknown<host::CServiceProvider>
{
public:
    using CPMUnknown::CPMUnknown;
    std::vector<host::ServiceID> GetServiceIDs() const override
    {
        return {host::kGlobalTextAdornmentServiceID};
    }
    std::string GetName() const override { return "TarvoGTAServiceProvider"; }
};

class TarvoGlobalTextAdornment : public host::CPMUnknown<host::IGlobalTextAdornment>
{
public:
    using CPMUnknown::CPMUnknown;
    uint32_t GetDrawPriority() override { return 0xC0000000; }
    int32_t IsActiveForScreen() override { return 1; }
    bool AppliesTo(const host::UIDRef& text) override;
    int32_t GetInkBoundsExtent() override { return 0; }
    int32_t DrawsOverSelection() override { return 1; }
    int32_t NeedsGlyphOutlines() override { return 0; }
    void AdornmentChanged() override {}
    void Draw(const host::TextDrawArgs& args, const host::TextRunDrawData* run) override;
    void BeginDrawing() override {}
    void EndDrawing() override {}
};

#pragma once
// The validations of a check-in: where the server says the objects go (and so which pages must
// pass the strict checks and whether the styles must match), links, binaries, fonts and overset
// text for a stage that demands them, and the document's styles against its styles document.

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include <cstdint>
#include <map>
#include <set>

class KivraDocument;

class KivraCheckinValidation
{
public:
    explicit KivraCheckinValidation(KivraDocument& document) : document_(document) {}

    // Asks the server for the stages of the pages and EIs, with the new stages asked for.
    bool QueryStages(KivraCheckinRun& run, const std::set<int32_t>& pages, const std::set<int32_t>& eis,
                     const std::map<int32_t, int32_t>& pageStages,
                     const std::map<int32_t, int32_t>& eiStages);
    // Links, binaries, fonts and overset text; asks whether to check in anyway where the user may.
    CheckinOutcome CheckProblems(KivraCheckinRun& run);
    CheckinOutcome CheckDocStyles(KivraCheckinRun& run);

private:
    bool CheckLinksAndBinaries(KivraCheckinRun& run, bool& binaryFailure);

    KivraDocument& document_;
    std::set<int32_t> strictStagePages_;
    bool strictStyles_ = false;
};

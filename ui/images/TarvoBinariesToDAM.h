#pragma once
// One row of the images to send to the asset store: a linked file of the document, the frame it
// was found in, and what the user chose for it.

#include "commonVrell/document/KivraPageItem.h"

#include <cstdint>
#include <string>

class KivraDocument;

class TarvoBinariesToDAM
{
public:
    enum Choice : int32_t
    {
        kIgnore = -1,
        kNothing = 0,
        kInsert = 1,
    };

    // The binary type starts as the first file type of the server (0 without one).
    TarvoBinariesToDAM();
    virtual ~TarvoBinariesToDAM() = default;
    TarvoBinariesToDAM(const TarvoBinariesToDAM&) = default;
    TarvoBinariesToDAM& operator=(const TarvoBinariesToDAM&) = default;

    // The frame's image must be inserted: in a document with a DAM value, its entity (or that of
    // the frame anchoring it) is of another kind than 1.
    static bool ComputeMandatory(const KivraDocument& document, const KivraPageItem& frame);

    std::wstring fileName;
    std::wstring path;
    std::wstring pageName;
    int32_t choice = kNothing;
    std::wstring linkURI;
    int32_t binaryType = 0;
    bool mandatory = false;
    KivraPageItem frame;
};

/*
 * Builds the model's one scanner on demand, inside a const getter.
 */
#include "commonVrell/textstyles/NorlaTextModel.h"

// The reference is valid only while this model lives, since the model owns the scanner.
const host::TextScanner& NorlaTextModel::GetScanner() const
{
    if (!scanner_)
        scanner_ = std::make_unique<host::TextScanner>(doc_, text_);
    return *scanner_;
}

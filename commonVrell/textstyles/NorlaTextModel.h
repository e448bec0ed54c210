#pragma once
// What text-style attributes read from and apply to: the text model of one text (a story or a
// cell's text) with a scanner over its formatting, and the table model of one table. The
// scanner is made on first use and answers for the text as it was then; whoever changes the text
// hands the attributes a new text model.

#include "host/model/Document.h"
#include "host/text/TextScanner.h"

#include <memory>

class NorlaTextModel
{
public:
    NorlaTextModel(host::Document& doc, host::UID text) : doc_(doc), text_(text) {}

    host::Document& GetDocument() const { return doc_; }
    host::UID GetText() const { return text_; }
    const host::TextScanner& GetScanner() const;

private:
    host::Document& doc_;
    host::UID text_;
    mutable std::unique_ptr<host::TextScanner> scanner_;
};

using NorlaHostObject = std::shared_ptr<NorlaTextModel>;

struct NorlaTableModel
{
    host::Document* document = nullptr;
    host::UID table = host::kInvalidUID;
};

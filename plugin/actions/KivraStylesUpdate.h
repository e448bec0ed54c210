#pragma once
// Updates the styles of a layout document from its styles document on the server: the file is
// downloaded into the local repository, put under the document's Paginas folder (replacing the
// one there in one step) and its styles loaded into the document.

class KivraDocument;

namespace KivraStylesUpdate
{
void UpdateDocumentStyles(KivraDocument& document);
}

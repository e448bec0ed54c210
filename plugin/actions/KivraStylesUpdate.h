#pragma once
// Updates the styles of a layout document from its styles document on the server: the file is
// downloaded into the local repository, put under the document's Paginas folder (the old one
// removed first) and its styles loaded into the document; a file that did not arrive is an error.

class KivraDocument;

namespace KivraStylesUpdate
{
void UpdateDocumentStyles(KivraDocument& document);
}

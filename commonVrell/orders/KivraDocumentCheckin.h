#pragma once
// The whole-document check-in that the menu and the client close-session order share: checks an
// open working copy in on the spot, with its pages and every EI whose layout or content is
// checked out, and shows its error, if any, through the error manager.

class KivraDocument;

void CheckInDocument(KivraDocument& document, bool revision, bool checkinLayout, bool checkinContent);

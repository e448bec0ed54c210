#pragma once
// The session's content manager, for code that runs inside a session.

class ITarvoContentManager;

// The content manager of the session this code runs in; null outside a session or when the
// session has none.
ITarvoContentManager* CurrentContentManager();

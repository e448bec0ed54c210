#pragma once
// Whether the current user may change an annotation: in local mode it must carry the name and
// the password verifier of the local login; with the server, the author must be the user unless
// the user may change every annotation (privilege 1148).

class NorlaAnnotShape;

bool CanEditAnnotation(const NorlaAnnotShape& shape);

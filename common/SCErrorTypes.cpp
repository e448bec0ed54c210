/*
 * Turns a numeric error code into its symbolic name by using the code as an index into a fixed
 * table. A code outside the table gets one fallback text, so the result is never null, and being a
 * literal it must not be freed.
 */
#include "common/SCErrorTypes.h"

namespace
{
// A name's position is its code, counted from 0 with four to a row: ERR_SOAP is 7 and ERR_ULTIMO
// is 70. Inserting or removing a name shifts every code behind it, which is why 44 and 45 have
// entries of their own: they keep ERR_VERSION at 46.
constexpr const char* kNames[] = {
    "ERR_NOERROR",          "ERR_CONNECTDB",          "ERR_FICHERO_NO_EXISTE", "ERR_BLOQUEAR_PAGINA",
    "ERR_NO_PAGINA",        "ERR_BLOQUEARDOC",        "ERR_NOENGINE",          "ERR_SOAP",
    "ERR_ENVIARORDEN",      "ERR_NODOC",              "ERR_PREFERENCIAS",      "ERR_PAGSINDOC",
    "ERR_DESBLOQUEAR_PAG",  "ERR_INSTPUBEXISTE",      "ERR_INSERT",            "ERR_TABLADB",
    "ERR_GRUPOINSTEXISTE",  "ERR_DELETEGRUPOINST",    "ERR_PAGSINPLANT",       "ERR_RETPLANT",
    "ERR_INDESIGN",         "ERR_PAGPLANT",           "ERR_RETDOC",            "ERR_CREARPAG",
    "ERR_CREARDOC",         "ERR_GUARDARDOC",         "ERR_UPDATEDB",          "ERR_NOBACKUP",
    "ERR_UNDOGETADMIN",     "ERR_CREATEPAGE",         "ERR_PERMISOETAPA",      "ERR_COPYDOCSTAGE",
    "ERR_DESPLOQUEAR_PLANT", "ERR_TIMEOUT",           "ERR_ABRIRDOC",          "ERR_BLOQUEAR_PLANTILLA",
    "ERR_ERROR_INTERNO",    "ERR_DESBLOQUEAR_EI",     "ERR_NOEI",              "ERR_BLOQUEAR_EI",
    "ERR_VALIDARCONTENIDO", "ERR_TRANSFORMARXSL",     "ERR_SESSION",           "ERR_LOGIN",
    "ERR_RESERVED_44",      "ERR_RESERVED_45",        "ERR_VERSION",           "ERR_ASSOCIATION",
    "ERR_EDITBINARYFILE",   "ERR_DEADLOCK",           "ERR_CHECKOUTDOC",       "ERR_ACTIVEDOC",
    "ERR_CHANGING_PROPERTY", "ERR_IMPORTDOC",         "ERR_UNLOCKDOCSTYLES",   "ERR_UNLOCKLIBRARIES",
    "ERR_IMPORTTEMPL",      "ERR_UNLOCKTEMPLATES",    "ERR_OBJFUNCDUPLICATE",  "ERR_DUPLICATEPAGEDOC",
    "ERR_IMPORTIMAGES",     "ERR_TEMPORARYLOCKEIS",   "ERR_PAGESHASDOCS",      "ERR_INVALIDPAGESDOC",
    "ERR_DOCSTYLENOTEXISTS", "ERR_PAGESOFPARTIALDOCS", "ERR_ENGINE",           "ERR_QUERY",
    "ERR_ABORT",            "ERR_VERSION_NOUPDATE",   "ERR_ULTIMO",
};
// Catches a name added or lost, but not two names swapped.
static_assert(std::size(kNames) == 71);
} // namespace

const char* GetErrorTypeName(int32_t code)
{
    // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and fails just as 71
    // does.
    if (static_cast<uint32_t>(code) >= std::size(kNames))
        return "SCErrorTypes(Unknown)";
    return kNames[code];
}

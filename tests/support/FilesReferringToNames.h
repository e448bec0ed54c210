#pragma once
// A list of file items whose names are held by value elsewhere in the message and referred to by
// id, as servers write a name many files share: once the message is read the runtime copies each
// name into every file that refers to it.

#include <cstddef>
#include <string>

#include <fmt/format.h>

// `count` files, file i referring to name i % `names`, then the `names` names of `size` characters
// each ("n0", "n1", ... their ids), all in one array item.
inline std::string FilesReferringToNames(int count, int names, std::size_t size)
{
    std::string items = "<item xsi:type=\"norlas:array\">";
    for (int file = 0; file < count; ++file)
        items += fmt::format(
            "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:ref=\"n{}\"/></item>", file % names);
    for (int name = 0; name < names; ++name)
        items +=
            fmt::format("<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:id=\"n{}\">{}</mName>"
                        "</item>",
                        name, std::string(size, 'n'));
    return items + "</item>";
}

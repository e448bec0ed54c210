/*
 * Assembles a small PDF by hand: each object's body goes into a list as text, then the list is
 * numbered, joined and followed by the cross-reference table and trailer. An object's number is
 * its place in the list plus one, so the order of the pushes must agree with the numbers written
 * into the references.
 */
#include "tools/fixture-files/DemoPreviewPdf.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 595;
constexpr int kHeight = 842;

// What page n draws: a tinted sheet, a dark band and its number.
std::string PageContent(int number)
{
    // Odd pages are lighter (0.85) than even ones (0.75), so neighbours differ.
    const double tint = number % 2 == 1 ? 0.85 : 0.75;
    return fmt::format("{0:.2f} {0:.2f} 0.95 rg 0 0 {1} {2} re f\n0.2 0.3 0.5 rg 40 {3} {4} 120 re f\n"
                       "BT /F1 96 Tf 1 1 1 rg 60 {5} Td ({6}) Tj ET\n",
                       tint, kWidth, kHeight, kHeight - 200, kWidth - 80, kHeight - 170, number);
}
} // namespace

void WriteDemoPreviewPdf(const std::filesystem::path& target, int pageCount)
{
    // Objects: 1 catalogue, 2 page tree, 3 font, then per page its page object and its content.
    std::vector<std::string> objects;
    std::string kids;
    // From n = 0, page n is object 4 + 2n and its content 5 + 2n; two pages give "4 0 R 6 0 R ".
    for (int n = 0; n < pageCount; ++n)
        kids += fmt::format("{} 0 R ", 4 + 2 * n);
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pageCount));
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int n = 0; n < pageCount; ++n)
    {
        objects.push_back(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Contents {} 0 R "
                                      "/Resources << /Font << /F1 3 0 R >> >> >>",
                                      kWidth, kHeight, 5 + 2 * n));
        const std::string content = PageContent(n + 1);
        objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content));
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // Taken before the object is appended, so it is the byte position of its "N 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = pdf.size();
    pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    // Table entries must be exactly 20 bytes, hence the ten padded digits and the space before the
    // newline.
    for (std::size_t offset : offsets)
        pdf += fmt::format("{:010d} 00000 n \n", offset);
    pdf +=
        fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);

    std::filesystem::create_directories(target.parent_path());
    // Binary mode keeps newlines as they are; translated ones would shift the recorded offsets.
    std::ofstream out(target, std::ios::binary);
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
}

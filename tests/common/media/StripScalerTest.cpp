// The strip scaler against MuPDF's scaler run over the whole image: every strip is byte for byte
// the whole scaling's rows, computed from the source rows it asks for and no others.
#include "common/media/StripScaler.h"

#include "tests/support/MediaTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                                      const fz_irect* clip);

using media::PixmapRef;

namespace
{
// The whole image, of which only the rows last asked for hold its samples: every other row
// holds a pattern of its own, so a strip computed from any of them differs.
class OnlyTheRowsAskedFor final : public media::ImageRows
{
public:
    OnlyTheRowsAskedFor(fz_context* ctx, fz_pixmap* truth)
        : truth_(truth), copy_(ctx, fz_clone_pixmap(ctx, truth))
    {
        Rows(0, 0);
    }

    fz_pixmap* Pixmap() const override { return copy_.get(); }
    void Rows(int first, int end) override
    {
        const std::size_t row = static_cast<std::size_t>(truth_->w) * truth_->n;
        for (int y = 0; y < truth_->h; ++y)
        {
            unsigned char* target = copy_->samples + y * copy_->stride;
            if (y >= first && y < end)
                std::memcpy(target, truth_->samples + y * truth_->stride, row);
            else
                std::memset(target, (y * 37 + 11) & 0xFF, row);
        }
    }

private:
    fz_pixmap* truth_;
    PixmapRef copy_;
};

struct Case
{
    int sourceWidth, sourceHeight, components; // components: 1, 3 or 4 (RGB with alpha)
    int width, height;
};

std::string Name(const Case& c)
{
    return std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + "x" +
           std::to_string(c.components) + " -> " + std::to_string(c.width) + "x" + std::to_string(c.height);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Every kind of ratio over heights around the scaler's call size, shrinking and growing.
    for (const int h : {1, 2, 3, 5, 17, 63, 64, 65, 100, 129, 200, 333})
        for (const int scaled : {1, 2, h / 7 + 1, h / 3 + 1, h / 2, (3 * h) / 4, h - 1, h, h + 1, 3 * h})
            if (scaled >= 1)
                cases.push_back({13, h, 3, 7, scaled});
    // Real sizes: a page image to 150 dpi, a gray one to a quarter, one with alpha, a column, a row.
    cases.push_back({600, 2000, 3, 450, 1500});
    cases.push_back({1200, 1601, 1, 300, 400});
    cases.push_back({300, 500, 4, 200, 333});
    cases.push_back({1, 300, 3, 1, 77});
    cases.push_back({300, 1, 1, 77, 1});
    return cases;
}
} // namespace

TEST(StripScaler, StripsAreTheWholeImageScaledByteForByte)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    for (const Case& c : Cases())
    {
        fz_colorspace* space = c.components == 1 ? fz_device_gray(ctx) : fz_device_rgb(ctx);
        PixmapRef truth(ctx,
                        fz_new_pixmap(ctx, space, c.sourceWidth, c.sourceHeight, nullptr, c.components == 4));
        testpdf::Paint(ctx, truth.get());
        PixmapRef whole(ctx, fz_scale_pixmap(ctx, truth.get(), 0, 0, static_cast<float>(c.width),
                                             static_cast<float>(c.height), nullptr));
        ASSERT_NE(whole.get(), nullptr) << Name(c);
        // Every source row is rewritten on every call: a single row a strip only for small images.
        const std::vector<int> strips =
            c.sourceHeight <= 400 ? std::vector<int>{1, 5, 64} : std::vector<int>{64, 100};
        for (const int stripRows : strips)
        {
            OnlyTheRowsAskedFor source(ctx, truth.get());
            media::StripScaler scaler(ctx, source, c.width, c.height);
            ASSERT_EQ(scaler.Components(), c.components);
            const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(c.width) * c.components;
            std::vector<unsigned char> strip(static_cast<std::size_t>(stride) * stripRows);
            bool same = true;
            for (int begin = 0; begin < c.height && same; begin += stripRows)
            {
                const int end = std::min(c.height, begin + stripRows);
                scaler.Scale(begin, end, strip.data(), stride);
                for (int y = begin; y < end && same; ++y)
                    same =
                        std::memcmp(strip.data() + (y - begin) * stride, whole->samples + y * whole->stride,
                                    static_cast<std::size_t>(stride)) == 0;
            }
            EXPECT_TRUE(same) << Name(c) << " in strips of " << stripRows;
        }
    }
    fz_drop_context(ctx);
}

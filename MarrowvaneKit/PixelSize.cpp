/*
 * Works out how far a size preset shrinks an image, supplies the preset lists and their labels,
 * and converts presets to and from JSON. maxPixelSize turns a preset and a resize mode into one
 * limit for the longer edge, and outputDimensions scales both edges by that same limit, so
 * prediction and limit can't drift apart. Labels pass through ResourceBundle. Decoding assigns its
 * target last, so a throw leaves the caller's value as it was.
 */
#include "MarrowvaneKit/PixelSize.h"

#include "MarrowvaneKit/ResourceBundle.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Kind = PixelSize::SizeType::Kind;

// Nearest whole number, halves away from zero. Adding the largest double below one
// half (rather than 0.5) keeps 0.49999999999999994 itself from rounding up.
double rounded(double value) {
    // 2.5 plus this constant has no exact double and comes out as 3; copysign turns the addend
    // negative for -2.5, which gives -3.
    return std::trunc(value + std::copysign(0.49999999999999994, value));
}

std::vector<PixelSize> powerOfTwoSizes(int lastExponent) {
    std::vector<PixelSize> sizes;
    // Starts at 1 << 4 = 16, so a last exponent of 8 gives 16, 32, 64, 128 and 256; one below 4
    // gives an empty list.
    for (int exponent = 4; exponent <= lastExponent; ++exponent) {
        const int length = 1 << exponent;
        sizes.push_back({std::to_string(length) + "px", PixelSize::SizeType::pixel(length)});
    }
    return sizes;
}

// The fraction in the current locale's percent style, whole percent: "25%" in English,
// "25 %" in German, "%25" in Turkish. QLocale has no percent style, so ICU's
// formatter writes it; should ICU fail, the plain number and a percent sign remain.
QString percentText(double fraction) {
    const QLocale locale;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(icu::Locale(locale.name().toStdString().c_str()), status));
    if (U_FAILURE(status) || !format)
        return locale.toString(std::nearbyint(fraction * 100), 'f', 0) + locale.percent();
    icu::UnicodeString text;
    format->format(fraction, text);
    // Both sides hold UTF-16 code units. The length is passed because ICU's buffer need not end in
    // a zero, and QString copies the text before `text` goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

[[noreturn]] void throwTypeMismatch(const std::string& description) {
    throw foundation::DecodingError(foundation::DecodingError::Kind::typeMismatch, description);
}

const foundation::JSON& requireObject(const foundation::JSON& value) {
    if (!value.is_object())
        throwTypeMismatch("Expected to decode a dictionary but found another value.");
    return value;
}

} // namespace

std::optional<double> PixelSize::SizeType::maxPixelSize(ResizeMode mode, Size pixelSize) const {
    const double w = pixelSize.width;
    const double h = pixelSize.height;
    switch (kind_) {
    case Kind::custom:
        return std::nullopt;
    case Kind::percentage:
        if (mode == ResizeMode::original)
            return std::nullopt;
        return std::max(w, h) * value_;
    case Kind::pixel:
        switch (mode) {
        case ResizeMode::original:
            return std::nullopt;
        case ResizeMode::maxWidth:
            // A preset of 1080 on a 3000 × 4000 image gives 4000 / 3000 × 1080 = 1440 for the
            // height, which brings the width to 1080; a wide or square image uses 1080 directly.
            return w >= h ? value_ : rounded(h / w * value_);
        case ResizeMode::maxHeight:
            return h >= w ? value_ : rounded(w / h * value_);
        case ResizeMode::maxLongEdge:
            return value_;
        case ResizeMode::maxShortEdge:
            // Both branches divide the longer edge by the shorter, so 4000 × 3000 at 1080 gives
            // 1440, and a square image has the ratio 1.
            return w < h ? rounded(h / w * value_) : rounded(w / h * value_);
        }
    }
    return std::nullopt;
}

Size PixelSize::SizeType::outputDimensions(ResizeMode mode, Size pixelSize) const {
    const double w = pixelSize.width;
    const double h = pixelSize.height;
    // Leaves before the divisions below, where two zero sides would give 0 / 0.
    if (w == 0 && h == 0)
        return {0, 0};
    const bool keepsLongSide = kind_ == Kind::custom || mode == ResizeMode::original;
    const double longSide = w > h ? w : h;
    const double target = keepsLongSide ? longSide : maxPixelSize(mode, pixelSize).value_or(longSide);
    // The long side becomes the target and the other side keeps the ratio: 4000 × 3000 with target
    // 1000 gives 1000 × 750.
    const Size scaled = w > h ? Size{target, target / w * h} : Size{target / h * w, target};
    // A limit beyond the image would enlarge it: 800 × 600 limited to 1080 scales to 1080 × 810,
    // so the image's own size is returned instead.
    if (scaled.width > w || scaled.height > h)
        return pixelSize;
    return scaled;
}

QString PixelSize::localizedName() const {
    switch (type.kind()) {
    case Kind::pixel:
        return ResourceBundle::module().localizedString(QString::fromStdString(name));
    case Kind::percentage:
        // Built from the fraction, not from the preset's name "25 %". The formatted text is itself
        // the lookup key, so it is what shows when the table has no entry for it.
        return ResourceBundle::module().localizedString(percentText(type.value()));
    case Kind::custom:
        return ResourceBundle::module().localizedString(QStringLiteral("Custom"));
    }
    return {};
}

const std::vector<PixelSize>& PixelSize::percentageSizes() {
    static const std::vector<PixelSize> sizes = {
        {"25 %", SizeType::percentage(0.25)}, {"33 %", SizeType::percentage(0.33)},
        {"50 %", SizeType::percentage(0.5)},  {"66 %", SizeType::percentage(0.66)},
        {"75 %", SizeType::percentage(0.75)}, {"100 %", SizeType::percentage(1.0)},
    };
    return sizes;
}

const std::vector<PixelSize>& PixelSize::videoSizes() {
    static const std::vector<PixelSize> sizes = {
        {"320p", SizeType::pixel(320)},   {"480p", SizeType::pixel(480)}, {"720p", SizeType::pixel(720)},
        {"1080p", SizeType::pixel(1080)}, {"4K", SizeType::pixel(4096)},
    };
    return sizes;
}

std::vector<PixelSize> PixelSize::icoSizes() { return powerOfTwoSizes(8); }

std::vector<PixelSize> PixelSize::icnsSizes() { return powerOfTwoSizes(9); }

const PixelSize& PixelSize::custom() {
    static const PixelSize preset{"Custom", SizeType::custom()};
    return preset;
}

// Shares the id "Custom" with the preset above but compares unequal to it; isCustom() is false
// because the type is pixel, so maxPixelSize applies the length.
PixelSize PixelSize::custom(double pixels) { return {"Custom", SizeType::pixel(pixels)}; }

void to_json(foundation::JSON& json, const PixelSize::SizeType& type) {
    json = foundation::JSON::object();
    switch (type.kind()) {
    case Kind::pixel:
        json["pixel"] = {{"_0", type.value()}};
        break;
    case Kind::percentage:
        json["percentage"] = {{"_0", type.value()}};
        break;
    case Kind::custom:
        json["custom"] = foundation::JSON::object();
        break;
    }
}

void from_json(const foundation::JSON& json, PixelSize::SizeType& type) {
    const std::string found = foundation::decodeCaseKey(json, {"pixel", "percentage", "custom"});
    const auto& values = requireObject(json.at(found));
    if (found == "custom") {
        type = PixelSize::SizeType::custom();
        return;
    }
    const auto& number = foundation::requireKey(values, "_0");
    if (!number.is_number())
        throwTypeMismatch("Expected to decode Double but found another value.");
    const double value = number.get<double>();
    type = found == "pixel" ? PixelSize::SizeType::pixel(value) : PixelSize::SizeType::percentage(value);
}

void to_json(foundation::JSON& json, const PixelSize& size) {
    json = foundation::JSON::object();
    json["name"] = size.name;
    json["type"] = size.type;
}

void from_json(const foundation::JSON& json, PixelSize& size) {
    const auto& name = foundation::requireKey(json, "name");
    if (!name.is_string())
        throwTypeMismatch("Expected to decode String but found another value.");
    // Filled apart from `size`, as decoding the type may still throw after the name has been read.
    PixelSize decoded;
    decoded.name = name.get<std::string>();
    from_json(foundation::requireKey(json, "type"), decoded.type);
    size = std::move(decoded);
}

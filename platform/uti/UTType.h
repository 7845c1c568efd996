#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Uniform type identifiers: a table of our own that names every file type the
// application meets (identifier, filename extensions, MIME types, a localizable
// description) and how the types conform to one another (public.jpeg conforms to
// public.image, which conforms to public.data, which conforms to public.item).
namespace uti {

// A value type, compared by identifier. Every UTType comes from the table, so its
// extensions, MIME types and conformance are always those of the table row.
class UTType {
public:
    // The table's type with exactly this identifier; none for an unknown identifier.
    static std::optional<UTType> fromIdentifier(std::string_view identifier);
    // The first type (in table order) that lists this extension, compared
    // case-insensitively, without a leading dot; none when no type lists it.
    static std::optional<UTType> fromFilenameExtension(std::string_view extension);
    // The first type that lists this MIME type (case-insensitive) and, when
    // `conformingTo` is given, conforms to it; none otherwise.
    static std::optional<UTType> fromMIMEType(std::string_view mimeType,
                                              std::optional<UTType> conformingTo = {});
    // The type-identifier resource value of a file URL: "public.folder" for a
    // directory (symbolic links followed), the extension's type for any other file,
    // none when the path does not exist or its extension names no known type.
    static std::optional<std::string> typeIdentifierOfFile(const std::filesystem::path& path);

    const std::string& identifier() const;
    // "" when the type has no filename extension (public.data, public.folder, ...).
    std::string preferredFilenameExtension() const;
    // Every extension of the type, the preferred one first.
    const std::vector<std::string>& filenameExtensions() const;
    // Every MIME type of the type, the preferred one first.
    const std::vector<std::string>& mimeTypes() const;
    // Translated through QCoreApplication::translate with the context "UTType".
    QString localizedDescription() const;
    // Reflexive and transitive over the table's conformance lists.
    bool conforms(const UTType& other) const;

    bool operator==(const UTType& other) const;

    static const UTType& jpeg();
    static const UTType& png();
    static const UTType& heic();
    static const UTType& heif();
    static const UTType& webp();
    static const UTType& tiff();
    static const UTType& gif();
    static const UTType& bmp();
    static const UTType& ico();
    static const UTType& icns();
    static const UTType& pdf();
    static const UTType& jpeg2000();
    static const UTType& jxl();
    static const UTType& svg();
    static const UTType& image();
    static const UTType& data();
    static const UTType& item();
    static const UTType& content();
    static const UTType& folder();
    static const UTType& directory();
    static const UTType& fileURL();

    struct Row;  // one row of the table (UTTypeTable.cpp)

private:
    explicit UTType(const Row* row) : row_(row) {}
    const Row* row_;
};

} // namespace uti

template <>
struct std::hash<uti::UTType> {
    std::size_t operator()(const uti::UTType& type) const noexcept {
        return std::hash<std::string>{}(type.identifier());
    }
};

/*
 * Reads the EXIF, XMP and IPTC entries of an image through exiv2, presents them as property
 * dictionaries, and carries edits of those dictionaries back into entries for an output.
 * readSourceMetadata fills a SourceMetadata and addMetadataProperties turns it into Qt variants.
 * outputMetadata then compares the caller's options with the source properties and touches only
 * the entries that differ. The result leaves as separate blocks through encodeExif and encodeXmp,
 * or through replaceMetadata, which rewrites an encoded file. Reading and rewriting both begin
 * with initializeMetadata, because the XMP toolkit keeps process-wide state that one mutex guards.
 */
#include "platform/imageio/Metadata.h"

#include <QVariantList>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>

namespace imageio::detail {

namespace {

// Has static storage because initializeMetadata hands its address to exiv2, which goes on using it
// for as long as XMP is parsed or written.
std::mutex xmpToolkitMutex;

// The callback exiv2 runs around its use of the XMP toolkit: `mutex` is the pointer registered
// with it, and `lock` is true on entry and false on exit.
void lockXmpToolkit(void* mutex, bool lock) {
    auto* m = static_cast<std::mutex*>(mutex);
    if (lock)
        m->lock();
    else
        m->unlock();
}

// IFD0 entries that describe the encoding of the file they were read from; they are
// never shown as properties and never copied into an output.
const std::set<std::string>& structuralImageTags() {
    // Names are matched exactly against exiv2's tagName(). Entries such as StripOffsets or
    // TileOffsets hold positions in the old file, and in a new one they would point at unrelated
    // bytes.
    static const std::set<std::string> tags = {
        "NewSubfileType", "SubfileType", "ImageWidth", "ImageLength", "BitsPerSample", "Compression",
        "PhotometricInterpretation", "FillOrder", "StripOffsets", "SamplesPerPixel", "RowsPerStrip",
        "StripByteCounts", "PlanarConfiguration", "Predictor", "TileWidth", "TileLength", "TileOffsets",
        "TileByteCounts", "SubIFDs", "ExtraSamples", "SampleFormat", "JPEGInterchangeFormat",
        "JPEGInterchangeFormatLength", "YCbCrSubSampling", "ExifTag", "GPSTag", "InterColorProfile",
        "XMLPacket", "IPTCNAA", "ImageResources", "GrayResponseUnit", "GrayResponseCurve", "TransferFunction",
        "MinSampleValue", "MaxSampleValue", "Threshholding", "CellWidth", "CellLength", "ColorMap",
        "HalftoneHints", "T4Options", "T6Options", "JPEGTables", "DNGPrivateData"};
    return tags;
}

// Shared by addMetadataProperties and outputMetadata, so whatever is hidden from the properties is
// also dropped from the output. The raw note Exif.Photo.MakerNote is not structural: its group is
// "Photo", while the group "MakerNote" tested below is a different one.
bool isStructural(const Exiv2::Exifdatum& datum) {
    const std::string group = datum.groupName();
    if (group == "Image") return structuralImageTags().count(datum.tagName()) > 0;
    if (group == "Photo") return datum.tagName() == "InteroperabilityTag";
    return group == "Thumbnail" || group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 ||
           group == "MakerNote";
}

// The property dictionary a maker-note group belongs to; empty for others.
QString makerDictionaryForGroup(const std::string& group) {
    struct Prefix {
        const char* prefix;
        const QString* key;
    };
    // Pointers to the key constants, so that the table holds no string copies.
    static const std::array<Prefix, 7> prefixes = {{
        {"Apple", &kImagePropertyMakerAppleDictionary},
        {"Canon", &kImagePropertyMakerCanonDictionary},
        {"Fujifilm", &kImagePropertyMakerFujiDictionary},
        {"Minolta", &kImagePropertyMakerMinoltaDictionary},
        {"Nikon", &kImagePropertyMakerNikonDictionary},
        {"Olympus", &kImagePropertyMakerOlympusDictionary},
        {"Pentax", &kImagePropertyMakerPentaxDictionary},
    }};
    // A prefix match, because exiv2 splits one maker's note into several groups: "Canon" and
    // "CanonCs" both lead to the Canon dictionary.
    for (const auto& p : prefixes)
        if (group.rfind(p.prefix, 0) == 0) return *p.key;
    // Groups of other makers get no dictionary, so addMetadataProperties leaves them out of the
    // properties, but their entries stay in the metadata itself.
    return {};
}

// Must list the same keys as the table in makerDictionaryForGroup. A dictionary missing here would
// still be shown, but outputMetadata would ignore edits to it and requests to remove it.
const std::vector<const QString*>& makerDictionaryKeys() {
    static const std::vector<const QString*> keys = {
        &kImagePropertyMakerAppleDictionary,   &kImagePropertyMakerCanonDictionary,
        &kImagePropertyMakerFujiDictionary,    &kImagePropertyMakerMinoltaDictionary,
        &kImagePropertyMakerNikonDictionary,   &kImagePropertyMakerOlympusDictionary,
        &kImagePropertyMakerPentaxDictionary,
    };
    return keys;
}

// Little-endian matches the byte order setExifEntry uses when it reads such bytes back.
QByteArray rawBytes(const Exiv2::Exifdatum& datum) {
    QByteArray bytes(static_cast<qsizetype>(datum.size()), '\0');
    // An entry without data skips the copy and gives an empty array.
    if (!bytes.isEmpty()) datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

// Every integer type widens to qint64 and every fraction or float becomes a double, so callers
// meet just two numeric types.
QVariant numberAt(const Exiv2::Exifdatum& datum, long index) {
    switch (datum.typeId()) {
    case Exiv2::unsignedRational:
    case Exiv2::signedRational: {
        const Exiv2::Rational r = datum.toRational(index);
        // A zero denominator, as in 0/0, reads as 0.0 instead of infinity or NaN. Both parts are
        // cast first because integer division would turn an exposure time of 1/250 into 0.
        return r.second == 0 ? 0.0 : static_cast<double>(r.first) / static_cast<double>(r.second);
    }
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        return static_cast<double>(datum.toFloat(index));
    default:
        return static_cast<qint64>(datum.toLong(index));
    }
}

// The type chosen here matters on the way back: sameValue and setExifEntry branch on whether a
// property is a list, a string, a byte array or a number.
QVariant toVariant(const Exiv2::Exifdatum& datum) {
    switch (datum.typeId()) {
    case Exiv2::asciiString:
    case Exiv2::string: {
        // EXIF text is stored with a terminating NUL that belongs to its count, so trailing NULs
        // are stripped before the conversion.
        std::string text = datum.toString();
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return QString::fromUtf8(text.c_str());
    }
    case Exiv2::comment:
        // comment() gives the text alone, whereas toString() would put the charset declaration in
        // front of it.
        if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&datum.value()))
            return QString::fromUtf8(comment->comment().c_str());
        return QString::fromUtf8(datum.toString().c_str());
    case Exiv2::undefined:
        // Undefined data has no agreed meaning, so it is passed on as bytes and not forced into
        // text or numbers.
        return rawBytes(datum);
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
    case Exiv2::tiffIfd: {
        const long count = datum.count();
        // A single number stands alone and any other count becomes a list, even an empty one. A
        // GPS latitude of 52/1 30/1 0/1 thus reads as the list 52.0, 30.0, 0.0.
        if (count == 1) return numberAt(datum, 0);
        QVariantList list;
        list.reserve(count);
        for (long i = 0; i < count; ++i) list.append(numberAt(datum, i));
        return list;
    }
    default:
        return QString::fromUtf8(datum.toString().c_str());
    }
}

// Equality that treats two NaNs as equal, so an unchanged dictionary compares equal.
bool sameValue(const QVariant& a, const QVariant& b) {
    // NaN differs from itself under ==, so without this case an untouched NaN entry would look
    // edited and be rewritten.
    if (a.metaType() == QMetaType::fromType<double>() && b.metaType() == QMetaType::fromType<double>()) {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    // Elements are compared in order by recursion, which carries the NaN rule into lists. Two
    // lists with the same numbers in another order count as different.
    if (a.metaType() == QMetaType::fromType<QVariantList>() && b.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size()) return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i])) return false;
        return true;
    }
    if (a.metaType() == QMetaType::fromType<QVariantMap>() && b.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        // With equal sizes, finding each key of one map in the other proves that the key sets
        // match, so one direction is enough.
        if (ma.size() != mb.size()) return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            if (!mb.contains(it.key()) || !sameValue(it.value(), mb.value(it.key()))) return false;
        return true;
    }
    // Pairs of differing types also end here. QVariant compares numbers of different types by
    // value, so an integer 72 equals a double 72.0.
    return a == b;
}

// Writes one number in the syntax exiv2 parses for the given type.
std::string numberText(const QVariant& number, Exiv2::TypeId type) {
    if (type == Exiv2::unsignedRational || type == Exiv2::signedRational) {
        // exiv2 reads a rational as "numerator/denominator", so 2.5 is written as 5/2. The value
        // passes through a float on the way, which limits its precision.
        const Exiv2::Rational r = Exiv2::floatToRationalCast(static_cast<float>(number.toDouble()));
        return std::to_string(r.first) + "/" + std::to_string(r.second);
    }
    // Seventeen significant digits are enough for any double to survive the trip through text.
    if (type == Exiv2::tiffFloat || type == Exiv2::tiffDouble) return QString::number(number.toDouble(), 'g', 17).toStdString();
    return std::to_string(number.toLongLong());
}

// The reverse of toVariant for everything but byte arrays, which setExifEntry handles itself.
std::string valueText(const QVariant& value, Exiv2::TypeId type) {
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        std::string text;
        for (const QVariant& item : value.toList()) {
            // exiv2 splits the components of a numeric value at spaces: the list 52.0, 30.0 for a
            // rational entry becomes "52/1 30/1".
            if (!text.empty()) text += ' ';
            text += numberText(item, type);
        }
        return text;
    }
    // Strings go through unchanged whatever the type, so a string given for a rational entry has
    // to be in exiv2's own form, such as "1/250".
    if (value.metaType() == QMetaType::fromType<QString>()) return value.toString().toStdString();
    return numberText(value, type);
}

// Sets one EXIF entry from a property value; entries exiv2 cannot name or parse are skipped.
void setExifEntry(Exiv2::ExifData& exif, const std::string& key, const QVariant& value) {
    try {
        // Throws for a key exiv2 does not know. The catch below then drops this one entry, and the
        // caller goes on with the rest.
        const Exiv2::ExifKey exifKey(key);
        auto existing = exif.findKey(exifKey);
        // An entry that exists keeps its stored type, so an edit changes the value but not the
        // encoding. A new entry takes the type exiv2 lists for the tag.
        const Exiv2::TypeId type = existing != exif.end() ? existing->typeId() : exifKey.defaultTypeId();
        // The value is parsed into a separate object first, so text that does not parse leaves the
        // existing entry as it was.
        auto parsed = Exiv2::Value::create(type);
        int failed = 0;
        if (value.metaType() == QMetaType::fromType<QByteArray>()) {
            const QByteArray bytes = value.toByteArray();
            failed = parsed->read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                  static_cast<long>(bytes.size()), Exiv2::littleEndian);
        } else {
            failed = parsed->read(valueText(value, type));
        }
        // operator[] adds the entry when it is missing. setValue stores a clone, so `parsed` still
        // owns its own object.
        if (failed == 0) exif[key].setValue(parsed.get());
    } catch (const Exiv2::AnyError&) {
    }
}

// Scans the whole container instead of using findKey, because a key may occur more than once.
// erase returns the next position, so the iterator advances only when nothing was removed.
template <class Predicate>
void eraseExif(Exiv2::ExifData& exif, Predicate&& predicate) {
    for (auto it = exif.begin(); it != exif.end();) {
        if (predicate(*it))
            it = exif.erase(it);
        else
            ++it;
    }
}

// The trailing dot in a prefix matters: "Xmp.exif." does not match entries under "Xmp.exifEX.",
// which need a prefix of their own.
void eraseXmpWithPrefix(Exiv2::XmpData& xmp, const std::string& prefix) {
    for (auto it = xmp.begin(); it != xmp.end();) {
        if (it->key().rfind(prefix, 0) == 0)
            it = xmp.erase(it);
        else
            ++it;
    }
}

// How a dictionary property maps onto EXIF keys: the dictionary key, the key prefix of
// its entries, and whether an entry's name carries its group ("Canon.OwnerName").
struct ExifGroupProperty {
    const QString* key;
    std::string keyPrefix;  // "Exif.Photo." ... or "Exif." for maker notes
};

// Applies a replaced dictionary entry by entry: entries gone from it or mapped to
// null are removed, changed or new ones are written.
void applyChangedDictionary(Exiv2::ExifData& exif, const ExifGroupProperty& group, const QVariantMap& before,
                            const QVariantMap& after) {
    // Only entries listed in `before` can be removed here, so metadata that was never shown as a
    // property is not lost just because `after` does not mention it.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()) || isNullValue(after.value(it.key()))) {
            // Joins to a full exiv2 key: "Exif.Photo." with "FNumber", or "Exif." with
            // "Canon.OwnerName", whose name already carries the group.
            const std::string key = group.keyPrefix + it.key().toStdString();
            eraseExif(exif, [&](const Exiv2::Exifdatum& d) { return d.key() == key; });
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (isNullValue(it.value())) continue;
        // Skipping equal values is more than a saving: rewriting would send a rational through the
        // float conversion and could replace its original fraction.
        if (before.contains(it.key()) && sameValue(before.value(it.key()), it.value())) continue;
        setExifEntry(exif, group.keyPrefix + it.key().toStdString(), it.value());
    }
}

// exiv2 holds the note both as one raw entry and as decoded entries in maker groups. All of them
// have to go, or part of the note would still reach the output.
void removeMakerNote(Exiv2::ExifData& exif) {
    eraseExif(exif, [](const Exiv2::Exifdatum& d) {
        const std::string group = d.groupName();
        return d.key() == "Exif.Photo.MakerNote" || group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group);
    });
}

bool hasOption(const Properties& options, const QString& key) { return options.contains(key); }
// An absent key means "leave alone" and a key mapped to null means "remove". contains() keeps them
// apart, since value() gives an invalid variant for an absent key.
bool isNulled(const Properties& options, const QString& key) {
    return options.contains(key) && isNullValue(options.value(key));
}

} // namespace

void initializeMetadata() {
    static std::once_flag once;
    // Threads that arrive during the first call wait until the setup is complete, so none of them
    // reaches the XMP toolkit before its lock is registered.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, &xmpToolkitMutex);
        // Lets exiv2 open ISO base media files such as HEIC and AVIF, where its build supports
        // them.
        Exiv2::enableBMFF(true);
    });
}

// `path` wins when it is set. When it is null, `data` must not be, since it is then dereferenced.
std::shared_ptr<const SourceMetadata> readSourceMetadata(const std::filesystem::path* path, const QByteArray* data,
                                                         const QByteArray& exifBlob, const QByteArray& xmpBlob) {
    initializeMetadata();
    auto metadata = std::make_shared<SourceMetadata>();
    // open and readMetadata throw before anything is assigned, so when either fails the sets stay
    // empty and the blobs below get their turn.
    try {
        auto image =
            path ? Exiv2::ImageFactory::open(path->string(), false)
                 : Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(data->constData()),
                                             static_cast<long>(data->size()));
        if (image.get()) {
            image->readMetadata();
            metadata->exif = image->exifData();
            metadata->xmp = image->xmpData();
            metadata->iptc = image->iptcData();
        }
    } catch (const Exiv2::AnyError&) {
    } catch (const std::exception&) {
    }
    // Each blob is considered on its own: a file whose EXIF was read but whose XMP was not still
    // takes the XMP blob. A TIFF header alone fills 8 bytes, so a blob no longer than that has no
    // entries.
    if (metadata->exif.empty() && exifBlob.size() > 8) {
        QByteArray tiff = exifBlob;
        // The decoder wants data that starts at the TIFF header, from which its offsets count. The
        // length 6 is given because the prefix contains NULs.
        if (tiff.startsWith(QByteArray("Exif\0\0", 6))) tiff.remove(0, 6);
        try {
            Exiv2::ExifParser::decode(metadata->exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                      static_cast<uint32_t>(tiff.size()));
        } catch (const Exiv2::AnyError&) {
            // Entries decoded before the error are dropped, so a broken block yields nothing
            // rather than a part.
            metadata->exif.clear();
        }
    }
    if (metadata->xmp.empty() && !xmpBlob.isEmpty()) {
        try {
            // The XMP parser reports failure by return code as well as by exception, and both end
            // with an empty set.
            if (Exiv2::XmpParser::decode(metadata->xmp, xmpBlob.toStdString()) != 0) metadata->xmp.clear();
        } catch (const Exiv2::AnyError&) {
            metadata->xmp.clear();
        }
    }
    return metadata;
}

// Sorts each entry into a dictionary by its exiv2 group. Entries of a group without a branch here,
// such as "Iop", are not shown but remain in the metadata.
void addMetadataProperties(const SourceMetadata& metadata, Properties& properties) {
    QVariantMap exifDictionary, gpsDictionary, tiffDictionary, iptcDictionary;
    std::map<QString, QVariantMap> makerDictionaries;
    for (const auto& datum : metadata.exif) {
        if (isStructural(datum)) continue;
        const std::string group = datum.groupName();
        const QString tag = QString::fromStdString(datum.tagName());
        if (group == "Photo") {
            const QVariant value = toVariant(datum);
            exifDictionary.insert(tag, value);
            // The raw note appears twice, inside the EXIF dictionary and under its own top-level
            // key.
            if (datum.tagName() == "MakerNote") properties.insert(kImagePropertyExifMakerNote, value);
        } else if (group == "GPSInfo") {
            gpsDictionary.insert(tag, toVariant(datum));
        } else if (group == "Image") {
            const QVariant value = toVariant(datum);
            tiffDictionary.insert(tag, value);
            if (tag == kImagePropertyTIFFXResolution || tag == kImagePropertyTIFFYResolution ||
                tag == kImagePropertyTIFFResolutionUnit)
                properties.insert(tag, value);
        } else if (Exiv2::ExifTags::isMakerGroup(group)) {
            const QString dictionary = makerDictionaryForGroup(group);
            // The name keeps its group because several groups share one dictionary, and because
            // applyChangedDictionary needs it to rebuild the exiv2 key.
            if (!dictionary.isEmpty())
                makerDictionaries[dictionary].insert(QString::fromStdString(group) + '.' + tag, toVariant(datum));
        }
    }
    for (const auto& datum : metadata.iptc) {
        const QString key = QString::fromStdString(datum.groupName() + "." + datum.tagName());
        const QString value = QString::fromUtf8(datum.toString().c_str());
        // IPTC datasets may repeat. One keyword "sea" stays a plain string, a second one "sky"
        // turns the value into the list "sea", "sky", and later ones are appended.
        if (iptcDictionary.contains(key)) {
            QVariant existing = iptcDictionary.value(key);
            QVariantList list = existing.metaType() == QMetaType::fromType<QVariantList>() ? existing.toList()
                                                                                           : QVariantList{existing};
            list.append(value);
            iptcDictionary.insert(key, list);
        } else {
            iptcDictionary.insert(key, value);
        }
    }
    // Empty dictionaries are left out, so the presence of a key tells that the source has at least
    // one entry of that kind.
    if (!exifDictionary.isEmpty()) properties.insert(kImagePropertyExifDictionary, exifDictionary);
    if (!gpsDictionary.isEmpty()) properties.insert(kImagePropertyGPSDictionary, gpsDictionary);
    if (!tiffDictionary.isEmpty()) properties.insert(kImagePropertyTIFFDictionary, tiffDictionary);
    if (!iptcDictionary.isEmpty()) properties.insert(kImagePropertyIPTCDictionary, iptcDictionary);
    for (const auto& [key, dictionary] : makerDictionaries) properties.insert(key, dictionary);
}

// Works on a copy, and the order of steps decides who wins: encoding details go first, then the
// options are applied, and orientation and pixel size come last so that no option can contradict
// the written pixels.
SourceMetadata outputMetadata(const SourceMetadata& source, const Properties& sourceProperties,
                              const Properties& options, int outputWidth, int outputHeight) {
    SourceMetadata out = source;
    Exiv2::ExifData& exif = out.exif;

    // The embedded EXIF thumbnail shows the old pixels; encoding details of the old
    // container do not apply to the new one.
    try {
        Exiv2::ExifThumb(exif).erase();
    } catch (const Exiv2::AnyError&) {
    }
    eraseExif(exif, [](const Exiv2::Exifdatum& d) { return isStructural(d); });

    // False for an absent or nulled key, because removal is handled apart from rewriting.
    auto dictionaryChanged = [&](const QString& key) {
        return hasOption(options, key) && !isNullValue(options.value(key)) &&
               !sameValue(options.value(key), sourceProperties.value(key));
    };
    // The three dictionaries that map onto EXIF groups: nulling one removes its groups and
    // the same entries in XMP; changing one rewrites its entries.
    struct DictionaryGroups {
        const QString* key;
        std::vector<std::string> exifGroups;
        const char* exifKeyPrefix;
        std::vector<const char*> xmpPrefixes;
    };
    // GPS entries share the "Xmp.exif." namespace with other EXIF properties, so they are picked
    // out by the start of their name.
    const DictionaryGroups dictionaries[] = {
        {&kImagePropertyExifDictionary, {"Photo", "Iop"}, "Exif.Photo.", {"Xmp.exif.", "Xmp.exifEX.", "Xmp.aux."}},
        {&kImagePropertyGPSDictionary, {"GPSInfo"}, "Exif.GPSInfo.", {"Xmp.exif.GPS"}},
        {&kImagePropertyTIFFDictionary, {"Image"}, "Exif.Image.", {"Xmp.tiff."}},
    };
    for (const DictionaryGroups& dictionary : dictionaries) {
        const QString& key = *dictionary.key;
        if (isNulled(options, key)) {
            eraseExif(exif, [&](const Exiv2::Exifdatum& d) {
                const std::string group = d.groupName();
                return std::find(dictionary.exifGroups.begin(), dictionary.exifGroups.end(), group) !=
                       dictionary.exifGroups.end();
            });
            for (const char* prefix : dictionary.xmpPrefixes)
                eraseXmpWithPrefix(out.xmp, prefix);
        } else if (dictionaryChanged(key)) {
            applyChangedDictionary(exif, {dictionary.key, dictionary.exifKeyPrefix},
                                   sourceProperties.value(key).toMap(), options.value(key).toMap());
        }
    }
    // The resolution entries of the TIFF dictionary, also given at the top level.
    for (const QString* key : {&kImagePropertyTIFFXResolution, &kImagePropertyTIFFYResolution,
                               &kImagePropertyTIFFResolutionUnit}) {
        // Runs after the TIFF dictionary, so a changed top-level resolution overrides the one
        // given inside it.
        const std::string exifKey = "Exif.Image." + key->toStdString();
        if (isNulled(options, *key)) {
            eraseExif(exif, [&](const Exiv2::Exifdatum& d) { return d.key() == exifKey; });
            eraseXmpWithPrefix(out.xmp, "Xmp.tiff." + key->toStdString());
        } else if (hasOption(options, *key) && !sameValue(options.value(*key), sourceProperties.value(*key))) {
            setExifEntry(exif, exifKey, options.value(*key));
        }
    }
    // Maker notes: they are one block in the file, so nulling any part removes it whole.
    bool removeMaker = isNulled(options, kImagePropertyExifMakerNote);
    for (const QString* key : makerDictionaryKeys()) removeMaker = removeMaker || isNulled(options, *key);
    // Removal outranks editing: once any maker key is null, changes to the other maker
    // dictionaries are not applied.
    if (removeMaker) {
        removeMakerNote(exif);
        eraseXmpWithPrefix(out.xmp, "Xmp.aux.");  // camera and lens serial numbers
    } else {
        for (const QString* key : makerDictionaryKeys())
            if (dictionaryChanged(*key))
                applyChangedDictionary(exif, {key, "Exif."}, sourceProperties.value(*key).toMap(),
                                       options.value(*key).toMap());
        if (dictionaryChanged(kImagePropertyExifMakerNote))
            setExifEntry(exif, "Exif.Photo.MakerNote", options.value(kImagePropertyExifMakerNote));
    }
    // {IPTC}
    if (isNulled(options, kImagePropertyIPTCDictionary)) out.iptc.clear();
    // An absent option converts to false, so XMP is kept unless its exclusion is asked for.
    if (options.value(kImageMetadataShouldExcludeXMP).toBool()) out.xmp.clear();

    // The pixels are written upright.
    auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // Only an existing entry is reset; none is added, as an image without one is taken as upright.
    // XMP holds its own copy, which has to agree or a reader might rotate the image again.
    if (orientation != exif.end()) orientation->setValue("1");
    auto xmpOrientation = out.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (xmpOrientation != out.xmp.end()) xmpOrientation->setValue("1");
    // Sizes are updated where the source had them and are not added otherwise. A 4000 x 3000
    // source written at 800 x 600 gets 800 and 600 here and in XMP below.
    for (const auto& [key, size] : {std::pair{"Exif.Photo.PixelXDimension", outputWidth},
                                    std::pair{"Exif.Photo.PixelYDimension", outputHeight}}) {
        auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it != exif.end()) it->setValue(std::to_string(size));
    }
    for (const auto& [key, size] : {std::pair{"Xmp.exif.PixelXDimension", outputWidth},
                                    std::pair{"Xmp.exif.PixelYDimension", outputHeight}}) {
        auto it = out.xmp.findKey(Exiv2::XmpKey(key));
        if (it != out.xmp.end()) it->setValue(std::to_string(size));
    }
    return out;
}

bool isEmpty(const SourceMetadata& metadata) {
    return metadata.exif.empty() && metadata.xmp.empty() && metadata.iptc.empty();
}

// Returns the same empty array for no entries and for a failed encoding, so a caller cannot tell
// the two apart.
QByteArray encodeExif(const Exiv2::ExifData& exif) {
    if (exif.empty()) return {};
    try {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
    } catch (const Exiv2::AnyError&) {
        return {};
    }
}

QByteArray encodeXmp(const Exiv2::XmpData& xmp) {
    if (xmp.empty()) return {};
    try {
        std::string packet;
        // The compact format writes simple properties as attributes, which keeps the packet small.
        if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0) return {};
        return QByteArray::fromStdString(packet);
    } catch (const Exiv2::AnyError&) {
        return {};
    }
}

// `encoded` is assigned only after the rewritten data has been read back in full, so on each
// failure reported here it still holds the original bytes.
bool replaceMetadata(QByteArray& encoded, const SourceMetadata& metadata, std::string& error) {
    initializeMetadata();
    try {
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(encoded.constData()), static_cast<long>(encoded.size()));
        if (!image.get()) {
            error = "exiv2 does not know the container";
            return false;
        }
        // Must come before the setters: it loads what the file already holds, and would overwrite
        // the new sets if it ran after them.
        image->readMetadata();
        image->setExifData(metadata.exif);
        image->setXmpData(metadata.xmp);
        image->setIptcData(metadata.iptc);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // The rewritten file sits in exiv2's in-memory io object, which has to be opened again
        // before it can be read.
        if (io.open() != 0) {
            error = "exiv2 cannot reopen the rewritten data";
            return false;
        }
        const long size = static_cast<long>(io.size());
        QByteArray rewritten(size, Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        const long read = io.read(reinterpret_cast<Exiv2::byte*>(rewritten.data()), size);
        io.close();
        // The buffer was created uninitialized, so a short read would leave arbitrary bytes at its
        // end.
        if (read != size) {
            error = "exiv2 returned short data";
            return false;
        }
        encoded = std::move(rewritten);
        return true;
    } catch (const Exiv2::AnyError& e) {
        error = std::string("exiv2: ") + e.what();
        return false;
    }
}

} // namespace imageio::detail

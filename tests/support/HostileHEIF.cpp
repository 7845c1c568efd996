/*
 * Builds a HEIF file whose primary image is a grid that repeats one tile in every cell and
 * declares whatever output size the caller asks for. The input HEIC is split into boxes to get the
 * tile's coded bytes, its decoder configuration and its extent; then ftyp, meta and mdat are
 * written afresh around them. Input that lacks a needed box, or ends too early, gives an empty
 * string.
 */
#include "support/HostileHEIF.h"

#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace hostile {
namespace {

struct Box {
    std::string type;
    std::size_t start = 0;    // of the header
    std::size_t content = 0;  // after the header
    std::size_t end = 0;
};

// Most significant byte first: 00 00 01 02 reads as 258. A size of 0 reads nothing and returns 0,
// which the optional iloc fields rely on, and at() throws when the bytes run out.
std::uint64_t readBig(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int index = 0; index < size; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + std::size_t(index)));
    return value;
}

// Walks sibling boxes between two offsets without going into them. A box whose size does not fit
// ends the walk, and those found before it are kept.
std::vector<Box> boxesIn(const std::string& bytes, std::size_t from, std::size_t to) {
    std::vector<Box> boxes;
    while (from + 8 <= to) {
        Box box;
        box.start = from;
        box.type = bytes.substr(from + 4, 4);
        std::uint64_t size = readBig(bytes, from, 4);
        box.content = from + 8;
        // Size 1 means that the real size follows the type as 64 bits; size 0 means that the box
        // runs to the end of its parent.
        if (size == 1) {
            size = readBig(bytes, from + 8, 8);
            box.content += 8;
        } else if (size == 0) {
            size = to - from;
        }
        // The minimum of 8 also makes every step move forward, so the loop ends.
        if (size < 8 || from + size > to)
            break;
        box.end = from + std::size_t(size);
        boxes.push_back(box);
        from = box.end;
    }
    return boxes;
}

std::optional<Box> find(const std::vector<Box>& boxes, const std::string& type) {
    for (const Box& box : boxes)
        if (box.type == type)
            return box;
    return std::nullopt;
}

// The counterpart of readBig: 258 in 2 bytes is written 01 02. Bits above `size` bytes are
// dropped.
void putBig(std::string& out, std::uint64_t value, int size) {
    for (int index = size - 1; index >= 0; --index)
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xff));
}

// The size field counts its own 8-byte header, so 4 bytes of content give 12.
std::string box(const std::string& type, const std::string& content) {
    std::string out;
    putBig(out, content.size() + 8, 4);
    return out + type + content;
}

// The version sits in the top byte and the flags stay 0: version 2 would give 02 00 00 00.
std::string fullBox(const std::string& type, int version, const std::string& content) {
    std::string head;
    putBig(head, std::uint64_t(version) << 24, 4);
    return box(type, head + content);
}

// The coded bytes of the primary item, from its iloc entry (construction method 0).
std::optional<std::string> primaryItemData(const std::string& bytes, const Box& iloc, std::uint64_t primary) {
    std::size_t at = iloc.content;
    const int version = static_cast<unsigned char>(bytes.at(at));
    // Skips the version byte and three bytes of flags.
    at += 4;
    // Two field sizes share each byte: 0x44 means 4-byte offsets and 4-byte lengths.
    const int offsetSize = static_cast<unsigned char>(bytes.at(at)) >> 4;
    const int lengthSize = static_cast<unsigned char>(bytes.at(at)) & 15;
    const int baseOffsetSize = static_cast<unsigned char>(bytes.at(at + 1)) >> 4;
    const int indexSize = version >= 1 ? static_cast<unsigned char>(bytes.at(at + 1)) & 15 : 0;
    at += 2;
    // From version 2 on, the item count and the ids take 32 bits.
    const int idSize = version < 2 ? 2 : 4;
    const std::uint64_t items = readBig(bytes, at, idSize);
    at += std::size_t(idSize);
    // An entry's length depends on its extent count, so the entries before the wanted one have to
    // be parsed in full to reach it.
    for (std::uint64_t item = 0; item < items; ++item) {
        const std::uint64_t id = readBig(bytes, at, idSize);
        at += std::size_t(idSize);
        if (version >= 1)
            at += 2; // construction method
        at += 2;     // data reference index
        const std::uint64_t base = readBig(bytes, at, baseOffsetSize);
        at += std::size_t(baseOffsetSize);
        const std::uint64_t extents = readBig(bytes, at, 2);
        at += 2;
        std::string data;
        for (std::uint64_t extent = 0; extent < extents; ++extent) {
            at += std::size_t(indexSize);
            const std::uint64_t offset = readBig(bytes, at, offsetSize);
            at += std::size_t(offsetSize);
            const std::uint64_t length = readBig(bytes, at, lengthSize);
            at += std::size_t(lengthSize);
            // substr would quietly return fewer bytes for an extent that runs past the end, so the
            // item is given up instead.
            if (base + offset + length > bytes.size())
                return std::nullopt;
            data += bytes.substr(std::size_t(base + offset), std::size_t(length));
        }
        if (id == primary)
            return data;
    }
    return std::nullopt;
}

} // namespace

std::string heifGridOfOneTile(const std::string& tileHEIC, int columns, int rows, std::uint32_t width,
                              std::uint32_t height) {
    try {
        const std::vector<Box> top = boxesIn(tileHEIC, 0, tileHEIC.size());
        const auto meta = find(top, "meta");
        if (!meta)
            return {};
        // meta starts with 4 bytes of version and flags before its children. iprp and ipco below
        // do not, so they are walked from their content directly.
        const std::vector<Box> inMeta = boxesIn(tileHEIC, meta->content + 4, meta->end);
        const auto pitm = find(inMeta, "pitm");
        const auto iloc = find(inMeta, "iloc");
        const auto iprp = find(inMeta, "iprp");
        if (!pitm || !iloc || !iprp)
            return {};
        const auto ipco = find(boxesIn(tileHEIC, iprp->content, iprp->end), "ipco");
        if (!ipco)
            return {};
        const std::vector<Box> properties = boxesIn(tileHEIC, ipco->content, ipco->end);
        const auto hvcC = find(properties, "hvcC");
        // find returns the first match, so with several ispe properties the first one is used.
        const auto tileExtent = find(properties, "ispe");
        const auto tile = primaryItemData(tileHEIC, *iloc, readBig(tileHEIC, pitm->content + 4, 2));
        if (!hvcC || !tileExtent || !tile)
            return {};

        // The new file numbers its items itself; the ids of the input are not carried over.
        constexpr std::uint64_t gridItem = 1, tileItem = 2;
        std::string ftypContent = "heic";
        putBig(ftypContent, 0, 4);
        ftypContent += "mif1heic";

        std::string hdlr;
        putBig(hdlr, 0, 4);
        hdlr += "pict";
        putBig(hdlr, 0, 12);
        hdlr.push_back('\0');

        std::string pitmContent;
        putBig(pitmContent, gridItem, 2);

        // An entry of version 2: id, no protection, type, empty name. Flag 1 marks the tile as
        // hidden, leaving the grid as the image to show.
        auto infe = [](std::uint64_t id, const std::string& type, int flags) {
            std::string content;
            putBig(content, id, 2);
            putBig(content, 0, 2);
            content += type;
            content.push_back('\0');
            std::string head;
            putBig(head, (std::uint64_t(2) << 24) | std::uint64_t(flags), 4);
            return box("infe", head + content);
        };
        std::string iinf;
        putBig(iinf, 2, 2);
        iinf += infe(gridItem, "grid", 0) + infe(tileItem, "hvc1", 1);

        // One reference per cell, in row order, all to the same tile: 3 columns and 2 rows write a
        // count of 6 and then the tile's id six times. The count has 16 bits, so columns x rows
        // must stay below 65536.
        std::string dimg;
        putBig(dimg, gridItem, 2);
        putBig(dimg, std::uint64_t(columns) * std::uint64_t(rows), 2);
        for (int cell = 0; cell < columns * rows; ++cell)
            putBig(dimg, tileItem, 2);

        // The leading 4 zero bytes are the version and flags, which is why plain box() wraps this
        // below.
        std::string gridExtent;
        putBig(gridExtent, 0, 4);
        putBig(gridExtent, width, 4);
        putBig(gridExtent, height, 4);
        // The order sets the numbers ipma uses: 1 is hvcC, 2 the tile's extent, 3 the declared
        // extent of the grid. The first two are copied with their headers.
        const std::string ipcoContent = tileHEIC.substr(hvcC->start, hvcC->end - hvcC->start) +
                                        tileHEIC.substr(tileExtent->start, tileExtent->end - tileExtent->start) +
                                        box("ispe", gridExtent);
        // Two entries, each an id, a count and one byte per property. The grid gets property 3;
        // the tile gets 1 and 2, where the top bit of 0x81 marks property 1 as essential to
        // decoding.
        std::string ipma;
        putBig(ipma, 2, 4);
        putBig(ipma, gridItem, 2);
        ipma.push_back(1);
        ipma.push_back(3);
        putBig(ipma, tileItem, 2);
        ipma.push_back(2);
        ipma.push_back(char(0x81));
        ipma.push_back(2);

        // Version, flags, then rows and columns less one, so a single row is stored as 0 and
        // neither may exceed 256.
        std::string gridData;
        gridData.push_back(0);
        gridData.push_back(0); // 16-bit output sizes
        gridData.push_back(char(rows - 1));
        gridData.push_back(char(columns - 1));
        putBig(gridData, width, 2);
        putBig(gridData, height, 2);
        // A side such as 70000 does not fit in 16 bits. Cutting back to the 4 leading bytes
        // removes the short sizes before the long ones are added.
        if (width > 0xffff || height > 0xffff) {
            gridData[1] = 1; // 32-bit output sizes
            gridData.resize(4);
            putBig(gridData, width, 4);
            putBig(gridData, height, 4);
        }

        // iloc's offsets point into the mdat after the meta box; its size does not
        // depend on them, so the meta box is made twice.
        auto metaWith = [&](std::uint64_t mdatData) {
            std::string iloc;
            iloc.push_back(0x44); // 32-bit offsets and lengths
            iloc.push_back(0);
            putBig(iloc, 2, 2);
            for (const auto& [id, offset, length] :
                 {std::tuple{gridItem, mdatData, std::uint64_t(gridData.size())},
                  std::tuple{tileItem, mdatData + gridData.size(), std::uint64_t(tile->size())}}) {
                // Item id, data reference 0 (this same file), one extent, then where it starts and
                // how long it is. The tile follows the grid description directly.
                putBig(iloc, id, 2);
                putBig(iloc, 0, 2);
                putBig(iloc, 1, 2);
                putBig(iloc, offset, 4);
                putBig(iloc, length, 4);
            }
            return fullBox("meta", 0,
                           fullBox("hdlr", 0, hdlr) + fullBox("pitm", 0, pitmContent) +
                               fullBox("iinf", 0, iinf) + fullBox("iref", 0, box("dimg", dimg)) +
                               box("iprp", box("ipco", ipcoContent) + fullBox("ipma", 0, ipma)) +
                               fullBox("iloc", 0, iloc));
        };
        const std::string ftyp = box("ftyp", ftypContent);
        // Measured with a dummy offset first. ftyp takes 24 bytes, so a meta box of 400 puts the
        // mdat content at 24 + 400 + 8 = 432, and an 8-byte grid description puts the tile at 440.
        const std::size_t metaSize = metaWith(0).size();
        const std::string file = ftyp + metaWith(ftyp.size() + metaSize + 8) + box("mdat", gridData + *tile);
        return file;
    } catch (const std::out_of_range&) {
        // at() and substr() throw when a read starts past the end of the input, so a cut-off file
        // ends up here.
        return {};
    }
}

} // namespace hostile

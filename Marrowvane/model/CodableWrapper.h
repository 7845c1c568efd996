#pragma once

#include "platform/foundation/JSONCoding.h"

#include <QString>

#include <exception>
#include <optional>

// Keeps a value with a JSON form in a text setting. T is coded through to_json /
// from_json found by argument-dependent lookup (or nlohmann's own coders), and the
// text is the compact stored form of foundation::encodeJSON.
template <class T>
struct CodableWrapper {
    T value;

    // The JSON text of `value`; the empty text when it cannot be encoded (a setting
    // holding it then reads as its default). Nothing is printed.
    QString rawValue() const {
        try {
            const foundation::JSON json = value;
            return QString::fromStdString(foundation::encodeJSON(json));
        } catch (const std::exception&) {
            return {};
        }
    }

    // The value the text decodes to; none for text that is not JSON of T's form.
    static std::optional<CodableWrapper> fromRawValue(const QString& rawValue) {
        // Text with unpaired surrogates has no exact UTF-8 form.
        if (!rawValue.isValidUtf16())
            return std::nullopt;
        try {
            const foundation::JSON json = foundation::parseJSON(rawValue.toStdString());
            return CodableWrapper{json.get<T>()};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

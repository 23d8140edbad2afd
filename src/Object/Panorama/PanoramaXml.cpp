/*
 * Turns panorama XML text into lists of movie paths, hotspots and objects that own their strings
 * and keep no pointers into the parse tree. The text passes a nesting check, is parsed in a
 * private copy, and each matching child of the root element is then printed back to text. The
 * output is cleared first, so it stays empty when the text is rejected or the root is absent.
 */
#include "Object/Panorama/PanoramaXml.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/XmlNesting.h"

namespace Tovra {
namespace Scene {

namespace {

using PanoramaNode = rapidxml::xml_node<char>;

std::string PrintedElement(const PanoramaNode& element) {
    std::string text;
    rapidxml::print(std::back_inserter(text), element, rapidxml::print_no_indenting);
    return text;
}

// The value of the last attribute of that name, null without one.
const char* LastAttribute(const PanoramaNode* element, const char* name) {
    const char* value = nullptr;
    for (const auto* a = element->first_attribute(name); a; a = a->next_attribute(name))
        value = a->value();
    return value;
}

}  // namespace

PanoramaXmlResult ReadPanoramaXml(const char* text, size_t length, PanoramaXmlContent& out) {
    out = PanoramaXmlContent();
    // This comes before the parse because rapidxml recurses into child elements, so deep nesting
    // costs stack.
    if (!FileIO::XmlNestingWithinLimit(text, length))
        return PanoramaXmlResult::Rejected;
    // rapidxml parses in place and needs writable, zero-terminated text. Names and values point
    // into this buffer, so it must outlive the document.
    std::vector<char> buffer(text, text + length);
    buffer.push_back(0);
    rapidxml::xml_document<char> document;
    try {
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return PanoramaXmlResult::Rejected;
    }
    const PanoramaNode* objects = document.first_node("PanoramaObjects");
    if (!objects)
        return PanoramaXmlResult::NoPanoramaObjects;
    for (const auto* a = objects->first_attribute("MoviePath"); a; a = a->next_attribute("MoviePath"))
        out.moviePaths.emplace_back(a->value(), a->value_size());
    for (const PanoramaNode* e = objects->first_node("Hotspot"); e; e = e->next_sibling("Hotspot")) {
        PanoramaXmlHotspot hotspot;
        // A 40-character name keeps its first 31 characters; without the attribute the name stays
        // empty.
        if (const char* name = LastAttribute(e, "Name"))
            hotspot.name.assign(name, std::min(std::strlen(name), kMaxHotspotName));
        hotspot.xml = PrintedElement(*e);
        out.hotspots.push_back(std::move(hotspot));
    }
    for (const PanoramaNode* e = objects->first_node("Object3D"); e; e = e->next_sibling("Object3D")) {
        PanoramaXmlObject object;
        // Here the first attribute counts, whereas for "Name" the last one does.
        if (const auto* uid = e->first_attribute("UID"))
            object.uid = std::strtoll(uid->value(), nullptr, 10);
        object.xml = PrintedElement(*e);
        out.objects.push_back(std::move(object));
    }
    return PanoramaXmlResult::Read;
}

}  // namespace Scene
}  // namespace Tovra

/*
 * Reads an atlas description from XML into page names and source image records. Parse loads the
 * file and hands its text to ParseText, which checks the nesting depth, parses a private copy and
 * walks the page elements and the images inside them. Each image record carries the index and name
 * of its page, which ties it back to the list of texture names.
 */
#include "Resource/Texture/Atlas/AtlasParser.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Debugger.h"
#include "foundation/FileServices.h"
#include "foundation/Path.h"
#include "foundation/XmlNesting.h"

namespace Tovra {
namespace Resource {

namespace {

using Node = rapidxml::xml_node<char>;

// Absent attributes read as empty text rather than null, so callers can pass the result straight
// to atoi or strcmp. The pointer leads into the parsed buffer and is valid only while that lives.
const char* AttributeText(const Node* node, const char* name) {
    const auto* attribute = node->first_attribute(name);
    return attribute ? attribute->value() : "";
}

const char* ChildText(const Node* node, const char* name) {
    const Node* child = node->first_node(name);
    return child ? child->value() : "";
}

// The next element at or after node; text and comment nodes are passed over.
const Node* ElementFrom(const Node* node) {
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

// Missing numbers become 0, because atoi and atof return 0 for empty text. Only the exact text
// "True" sets flipped; "true" or a missing attribute leaves it false.
void ReadSourceImage(const Node* element, const BasicType::String& pageName, int page,
                     SourceImageDataMap& images) {
    auto* info = new SourceImageInfo;
    info->textureName = pageName;
    info->name = BasicType::String(AttributeText(element, "SourceImageName"));
    info->page = page;
    info->flipped = std::strcmp(AttributeText(element, "flipped"), "True") == 0;
    info->x = std::atoi(ChildText(element, "x"));
    info->y = std::atoi(ChildText(element, "y"));
    info->width = std::atoi(ChildText(element, "width"));
    info->height = std::atoi(ChildText(element, "height"));
    info->u0 = static_cast<float>(std::atof(ChildText(element, "u0")));
    info->v0 = static_cast<float>(std::atof(ChildText(element, "v0")));
    info->u1 = static_cast<float>(std::atof(ChildText(element, "u1")));
    info->v1 = static_cast<float>(std::atof(ChildText(element, "v1")));
    images.Add(info);
}

}  // namespace

bool AtlasParser::Parse(const FileIO::Path& path) {
    // Cleared here as well as in ParseText, so that a file that cannot be read leaves zeros rather
    // than the values of an earlier parse.
    rootValue1 = rootValue2 = pageCount = 0;
    BasicType::String text;
    if (!FileIO::ReadFileToString(path, text))
        return false;
    return ParseText(text.GetText(), text.GetLength());
}

bool AtlasParser::ParseText(const char* text, int length) {
    rootValue1 = rootValue2 = pageCount = 0;
    // rapidxml parses in place and needs a terminated, writable buffer.
    std::vector<char> buffer(text, text + (length > 0 ? length : 0));
    // The depth is checked before parsing because rapidxml descends into nested elements by
    // recursion, and deep nesting could exhaust the stack. The terminator is added only
    // afterwards, so it is not part of the size checked.
    if (!FileIO::XmlNestingWithinLimit(buffer.data(), buffer.size())) {
        Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError,
                                                    "Atlas XML nested too deeply");
        return false;
    }
    buffer.push_back(0);
    rapidxml::xml_document<char> document;
    try {
        // With flags 0 rapidxml writes terminators into the buffer behind names and values, which
        // the C string functions used on them rely on. The nodes point into the buffer, so it must
        // outlive the document.
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError,
                                                    "Atlas XML parse error: %s", error.what());
        return false;
    }
    const Node* root = document.first_node();
    if (!root || !root->first_attribute())
        return false;

    // The root's attributes are taken by position, not by name: the third is the page count. With
    // fewer than three the count stays 0, no page is read and parsing still succeeds.
    const auto* attribute = root->first_attribute();
    rootValue1 = std::atoi(attribute->value());
    attribute = attribute->next_attribute();
    if (attribute) {
        rootValue2 = std::atoi(attribute->value());
        attribute = attribute->next_attribute();
    }
    if (attribute)
        pageCount = std::atoi(attribute->value());

    const Node* pageElement = ElementFrom(root->first_node());
    // Both the declared count and the elements present limit the loop: a count of 3 with two page
    // elements reads two pages, and a count of 1 reads only the first.
    for (int page = 0; page < pageCount && pageElement; ++page) {
        const int imageCount = std::atoi(AttributeText(pageElement, "AtlasInSourceImageCount"));
        BasicType::String pageName(AttributeText(pageElement, "AtlasTextureName"));
        textureNames.Add(pageName);
        const Node* imageElement = pageElement->first_node("SourceImage");
        for (int i = 0; i < imageCount && imageElement; ++i) {
            ReadSourceImage(imageElement, pageName, page, images);
            // Only the first image is looked up by name; after it, any following sibling element
            // is read as an image until imageCount is reached.
            imageElement = ElementFrom(imageElement->next_sibling());
        }
        pageElement = ElementFrom(pageElement->next_sibling());
    }
    // Pages the file promised but did not hold are not counted.
    pageCount = textureNames.GetCount();
    return true;
}

BasicType::String AtlasParser::GetTextureName(int index) const {
    if (index < 0 || index >= textureNames.GetCount())
        return BasicType::String();
    return textureNames[index];
}

}  // namespace Resource
}  // namespace Tovra

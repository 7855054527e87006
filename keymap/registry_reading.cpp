#include "keymap/registry_reading.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace zuv {

const char kEntryMarkStart[] = " zuvkeymap: layout zuv";
const char kEntryEndMark[] = " zuvkeymap: end of layout zuv ";

namespace {

// libxkbcommon validates every registry against this document type (that
// of xkeyboard-config, each list optional); a file it refuses shows none of
// its layouts.
const char kRegistryDtd[] =
    "<!ELEMENT xkbConfigRegistry (modelList?,layoutList?,optionList?)>\n"
    "<!ATTLIST xkbConfigRegistry version CDATA \"1.1\">\n"
    "<!ELEMENT modelList (model*)>\n"
    "<!ELEMENT model (configItem)>\n"
    "<!ELEMENT layoutList (layout*)>\n"
    "<!ELEMENT layout (configItem,variantList?)>\n"
    "<!ELEMENT optionList (group*)>\n"
    "<!ELEMENT variantList (variant*)>\n"
    "<!ELEMENT variant (configItem)>\n"
    "<!ELEMENT group (configItem,option*)>\n"
    "<!ATTLIST group allowMultipleSelection (true|false) \"false\">\n"
    "<!ELEMENT option (configItem)>\n"
    "<!ELEMENT configItem (name,shortDescription?,description?,vendor?,countryList?,languageList?,hwList?)>\n"
    "<!ATTLIST configItem popularity (standard|exotic) \"standard\">\n"
    "<!ELEMENT name (#PCDATA)>\n"
    "<!ELEMENT shortDescription (#PCDATA)>\n"
    "<!ELEMENT description (#PCDATA)>\n"
    "<!ELEMENT vendor (#PCDATA)>\n"
    "<!ELEMENT countryList (iso3166Id+)>\n"
    "<!ELEMENT iso3166Id (#PCDATA)>\n"
    "<!ELEMENT languageList (iso639Id+)>\n"
    "<!ELEMENT iso639Id (#PCDATA)>\n"
    "<!ELEMENT hwList (hwId+)>\n"
    "<!ELEMENT hwId (#PCDATA)>\n";

const char kRootName[] = "xkbConfigRegistry";
const char kListName[] = "layoutList";
const char kOptionListName[] = "optionList";

// What the parser's callbacks learn, reached through the context's _private.
struct Reading {
    const std::string* text;
    std::vector<ElementBytes> elements;  // a node's _private is its index + 1
    struct CommentBytes {
        size_t begin, end;
    };
    std::vector<CommentBytes> comments;
    bool offsetsLost = false;  // an offset that was not where the bytes say
    bool entities = false;
};

Reading* ReadingOf(void* context)
{
    return static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The parser's byte offset in the file; -1 inside an entity's text.
long Offset(xmlParserCtxtPtr context)
{
    return context->inputNr == 1 ? xmlByteConsumed(context) : -1;
}

void StartElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
                  const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    Reading* reading = ReadingOf(context);
    long at = Offset(parser);
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    if (parser->node == nullptr) return;
    const std::string& text = *reading->text;
    ElementBytes bytes;
    // The parser stands after the attributes, on the '>' or "/>"; no '<'
    // can stand inside a start tag, so the first one before is its own.
    size_t begin = at < 0 ? std::string::npos : text.rfind('<', static_cast<size_t>(at));
    if (begin == std::string::npos || (text.compare(at, 1, ">") != 0 && text.compare(at, 2, "/>") != 0)) {
        reading->offsetsLost = true;
        return;
    }
    bytes.openBegin = begin;
    bytes.openEnd = static_cast<size_t>(at);
    bytes.empty = text[static_cast<size_t>(at)] == '/';
    reading->elements.push_back(bytes);
    parser->node->_private = reinterpret_cast<void*>(reading->elements.size());
}

void EndElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    Reading* reading = ReadingOf(context);
    xmlNodePtr node = parser->node;
    long at = Offset(parser);
    if (node != nullptr && node->_private != nullptr) {
        ElementBytes& bytes = reading->elements[reinterpret_cast<size_t>(node->_private) - 1];
        const std::string& text = *reading->text;
        // After the '>' of the end tag, which holds no '<' but its first.
        size_t end = static_cast<size_t>(at);
        size_t begin = at <= 0 ? std::string::npos : text.rfind('<', end - 1);
        if (at <= 0 || text[end - 1] != '>' || begin == std::string::npos) {
            reading->offsetsLost = true;
        } else {
            bytes.closeBegin = bytes.empty ? bytes.openEnd : begin;
            bytes.closeEnd = end;
        }
    }
    xmlSAX2EndElementNs(context, name, prefix, uri);
}

void Comment(void* context, const xmlChar* value)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    Reading* reading = ReadingOf(context);
    long at = Offset(parser);
    bool inSubset = parser->inSubset != 0;
    xmlNodePtr parent = parser->node;
    xmlSAX2Comment(context, value);
    if (inSubset || parent == nullptr || parent->last == nullptr || parent->last->type != XML_COMMENT_NODE) return;
    // "<!--" value "-->": a comment's value is its bytes (ours hold no line end).
    size_t length = strlen(reinterpret_cast<const char*>(value)) + 7;
    if (at < 0 || static_cast<size_t>(at) < length ||
        reading->text->compare(static_cast<size_t>(at) - length, 4, "<!--") != 0) {
        reading->offsetsLost = true;
        return;
    }
    reading->comments.push_back({static_cast<size_t>(at) - length, static_cast<size_t>(at)});
    parent->last->_private = reinterpret_cast<void*>(reading->comments.size());
}

void EntityDeclared(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                    xmlChar* content)
{
    ReadingOf(context)->entities = true;
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

void EntityReferred(void* context, const xmlChar* name)
{
    ReadingOf(context)->entities = true;
    xmlSAX2Reference(context, name);
}

bool Named(xmlNodePtr node, const char* name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns == nullptr &&
           strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

xmlNodePtr Child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (Named(child, name)) return child;
    return nullptr;
}

std::string Content(xmlNodePtr node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string CommentText(xmlNodePtr node)
{
    return node->content != nullptr ? reinterpret_cast<const char*>(node->content) : "";
}

void CollectMessage(void* context, const char* format, ...)
{
    std::string* message = static_cast<std::string*>(context);
    if (!message->empty()) return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    *message = line;
    while (!message->empty() && (message->back() == '\n' || message->back() == ' ')) message->pop_back();
}

// "" when the document is valid as libxkbcommon validates it, else why not.
std::string ValidityFault(xmlDocPtr document)
{
    xmlParserInputBufferPtr input =
        xmlParserInputBufferCreateMem(kRegistryDtd, static_cast<int>(strlen(kRegistryDtd)), XML_CHAR_ENCODING_UTF8);
    xmlDtdPtr dtd = input != nullptr ? xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_UTF8) : nullptr;
    if (dtd == nullptr) return "the registry's document type could not be read";
    std::string message;
    xmlValidCtxtPtr validation = xmlNewValidCtxt();
    validation->userData = &message;
    validation->error = CollectMessage;
    validation->warning = nullptr;
    bool valid = xmlValidateDtd(validation, document, dtd) == 1;
    xmlFreeValidCtxt(validation);
    xmlFreeDtd(dtd);
    if (valid) return "";
    return message.empty() ? "not valid" : message;
}

// The list's children: zuvkeymap's entry and the layouts named zuv.
void ReadList(xmlNodePtr list, const Reading& state, RegistryReading* reading)
{
    bool inEntry = false;
    size_t markLength = strlen(kEntryMarkStart);
    for (xmlNodePtr child = list->children; child != nullptr; child = child->next) {
        if (child->type == XML_COMMENT_NODE && child->_private != nullptr) {
            std::string text = CommentText(child);
            const Reading::CommentBytes& bytes = state.comments[reinterpret_cast<size_t>(child->_private) - 1];
            if (!inEntry && !reading->hasEntry && text.compare(0, markLength, kEntryMarkStart) == 0) {
                inEntry = true;
                reading->entryMark = text;
                reading->entryBegin = bytes.begin;
            } else if (inEntry && text == kEntryEndMark) {
                inEntry = false;
                reading->hasEntry = true;
                reading->entryEnd = bytes.end;
            }
        }
        if (!Named(child, "layout")) continue;
        xmlNodePtr item = Child(child, "configItem");
        xmlNodePtr name = item != nullptr ? Child(item, "name") : nullptr;
        if (name == nullptr || Content(name) != "zuv") continue;
        ++reading->zuvLayouts;
        if (inEntry) ++reading->zuvLayoutsInEntry;
    }
    if (inEntry) reading->fault = "zuvkeymap's entry in it has lost its end";
}

void ReadDocument(xmlParserCtxtPtr parser, const Reading& state, RegistryReading* reading)
{
    xmlDocPtr document = parser->myDoc;
    if (parser->input != nullptr && parser->input->buf != nullptr && parser->input->buf->encoder != nullptr) {
        reading->fault = "not in UTF-8";
        return;
    }
    if (document->encoding != nullptr && xmlStrcasecmp(document->encoding, BAD_CAST "UTF-8") != 0) {
        reading->fault = "not in UTF-8";
        return;
    }
    if (state.entities) {
        reading->fault = "it has entities of its own";
        return;
    }
    xmlNodePtr root = xmlDocGetRootElement(document);
    if (!Named(root, kRootName)) {
        reading->fault = std::string("no XKB rules registry (its root element is ") +
                         reinterpret_cast<const char*>(root->name) + ", not " + kRootName + ")";
        return;
    }
    std::string invalid = ValidityFault(document);
    if (!invalid.empty()) {
        reading->fault = "not a registry libxkbcommon reads: " + invalid;
        return;
    }
    if (state.offsetsLost || root->_private == nullptr) {
        reading->fault = "its parts could not be found in its bytes";
        return;
    }
    reading->root = state.elements[reinterpret_cast<size_t>(root->_private) - 1];
    reading->listPlace = reading->root.closeBegin;
    xmlNodePtr list = Child(root, kListName);
    if (list != nullptr) {
        reading->hasList = true;
        reading->list = state.elements[reinterpret_cast<size_t>(list->_private) - 1];
        ReadList(list, state, reading);
    }
    xmlNodePtr options = Child(root, kOptionListName);
    if (options != nullptr)
        reading->listPlace = state.elements[reinterpret_cast<size_t>(options->_private) - 1].openBegin;
}

}  // namespace

void ReadRegistry(const std::string& text, RegistryReading* reading)
{
    *reading = RegistryReading();
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (parser == nullptr) {
        reading->fault = "cannot be read as XML (out of memory)";
        return;
    }
    Reading state;
    state.text = &text;
    parser->_private = &state;
    parser->sax->startElementNs = StartElement;
    parser->sax->endElementNs = EndElement;
    parser->sax->comment = Comment;
    parser->sax->entityDecl = EntityDeclared;
    parser->sax->reference = EntityReferred;
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser);
    if (!parser->wellFormed || parser->myDoc == nullptr) {
        xmlErrorPtr error = xmlCtxtGetLastError(parser);
        std::string why = "not well-formed XML";
        if (error != nullptr && error->message != nullptr) {
            std::string message = error->message;
            while (!message.empty() && message.back() == '\n') message.pop_back();
            why += " (line " + std::to_string(error->line) + ": " + message + ")";
        }
        reading->fault = why;
    } else {
        ReadDocument(parser, state, reading);
    }
    if (parser->myDoc != nullptr) xmlFreeDoc(parser->myDoc);
    xmlFreeParserCtxt(parser);
}

}  // namespace zuv

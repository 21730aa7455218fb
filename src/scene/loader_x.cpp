// DirectX .x model files in the text and binary encodings. A tokenizer for each encoding feeds one
// parser that builds a tree of data objects (template name, object name, numbers, strings, child
// objects and references); the builder then reads the standard templates from it: Frame,
// FrameTransformMatrix, Mesh, MeshNormals, MeshTextureCoords, MeshVertexColors, MeshMaterialList,
// Material, TextureFilename, AnimationSet, Animation and AnimationKey. Template definitions and
// unknown objects are skipped. Compressed files ("tzip", "bzip") are not read.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/animation.h"
#include "scene/loader.h"
#include "scene/loader_local.h"
#include "scene/mesh.h"

namespace {

// Nesting limit for parseObject: a top-level object is at depth 0, and an object nested 64 levels
// down fails the whole parse, which also bounds the recursion of buildFrame over the resulting
// tree.
constexpr int MAX_DEPTH = 64;

// [SECTION] Tokens
enum class Tok { End, Name, String, Number, Open, Close, Template, Other, Error };

// A default token has kind End, which both tokenizers return once the input runs out; text is
// filled for names and strings, number only for numbers.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0.0;
};

// Both encodings hand out one token at a time, number lists one number at a time.
class Tokenizer {
public:
    // The reader starts at byte 16, past the header loadX has already checked.
    Tokenizer(const unsigned char* data, size_t size, bool binary, bool doubles)
        : r_(data, size), binary_(binary), doubles_(doubles) {
        r_.seek(16);
    }
    // Holds one token of lookahead; reading happens only on the first peek, so a peek followed by
    // next hands out the same token and advances once.
    const Token& peek() {
        if (!peeked_) {
            ahead_ = binary_ ? nextBinary() : nextText();
            peeked_ = true;
        }
        return ahead_;
    }
    // Moving out of ahead_ is fine because peeked_ is cleared, so the moved-from token is refilled
    // before it can be read again.
    Token next() {
        peek();
        peeked_ = false;
        return std::move(ahead_);
    }

private:
    Token nextText();
    Token nextBinary();

    ByteReader r_;
    bool binary_, doubles_;
    bool peeked_ = false;
    Token ahead_;
    // A binary list header only sets these; nextBinary then hands out one Number per call until
    // listLeft_ reaches 0, as u32 when listFloats_ is false, otherwise as float or double by
    // doubles_.
    uint32_t listLeft_ = 0;   // numbers left in a binary list
    bool listFloats_ = false;
};

bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_';
}

bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
}

// Scans the buffer directly through at(0) and moves the reader with seek, so pos() always points
// at the first byte after the returned token. Commas and semicolons count as whitespace, which
// removes the text format's separators from the token stream.
Token Tokenizer::nextText() {
    Token t;
    const size_t size = r_.size();
    size_t p = r_.pos();
    const unsigned char* d = r_.at(0);
    for (;;) {
        while (p < size && (std::isspace(d[p]) || d[p] == ',' || d[p] == ';')) {
            ++p;
        }
        if (p >= size) {
            r_.seek(size);
            return t;
        }
        // '#' and '//' comments run to the end of the line; the newline itself is skipped by the
        // next pass of the loop.
        if (d[p] == '#' || (d[p] == '/' && p + 1 < size && d[p + 1] == '/')) {
            while (p < size && d[p] != '\n') {
                ++p;
            }
            continue;
        }
        // An unterminated GUID swallows the rest of the buffer, which then yields End.
        if (d[p] == '<') {   // a GUID
            while (p < size && d[p] != '>') {
                ++p;
            }
            p = p < size ? p + 1 : p;
            continue;
        }
        break;
    }
    const unsigned char c = d[p];
    if (c == '{' || c == '}') {
        t.kind = c == '{' ? Tok::Open : Tok::Close;
        r_.seek(p + 1);
        return t;
    }
    // No escapes: the string ends at the next double quote, or at the end of the buffer if there
    // is none.
    if (c == '"') {
        size_t q = p + 1;
        while (q < size && d[q] != '"') {
            ++q;
        }
        t.kind = Tok::String;
        t.text.assign(reinterpret_cast<const char*>(d + p + 1), q - p - 1);
        r_.seek(q < size ? q + 1 : size);
        return t;
    }
    // A sign starts a number only before a digit or '.', so "-x" is Other followed by a name.
    // Inside a number a sign is accepted only right after e or E: "1.5e-3" is one token, while
    // "1-2" gives the numbers 1 and -2.
    const bool sign = (c == '-' || c == '+') && p + 1 < size && (std::isdigit(d[p + 1]) || d[p + 1] == '.');
    if (std::isdigit(c) || sign || (c == '.' && p + 1 < size && std::isdigit(d[p + 1]))) {
        size_t q = p + 1;
        while (q < size && (std::isdigit(d[q]) || d[q] == '.' || d[q] == 'e' || d[q] == 'E' ||
                            ((d[q] == '-' || d[q] == '+') && (d[q - 1] == 'e' || d[q - 1] == 'E')))) {
            ++q;
        }
        // Copied because the buffer has no terminator for strtod; strtod reads the longest valid
        // prefix, so a scanned run like "1.2.3" gives 1.2.
        const std::string text(reinterpret_cast<const char*>(d + p), q - p);
        t.kind = Tok::Number;
        t.number = std::strtod(text.c_str(), nullptr);
        r_.seek(q);
        return t;
    }
    if (isNameStart(c)) {
        size_t q = p + 1;
        while (q < size && isNameChar(d[q])) {
            ++q;
        }
        t.text.assign(reinterpret_cast<const char*>(d + p), q - p);
        // Only the exact word "template" is a keyword; any other name, including ones with '-' or
        // '.', is a Name.
        t.kind = t.text == "template" ? Tok::Template : Tok::Name;
        r_.seek(q);
        return t;
    }
    // Any other byte becomes a one-byte Other token, which the parser ignores everywhere.
    t.kind = Tok::Other;
    r_.seek(p + 1);
    return t;
}

// GUIDs and list headers carry no token of their own; the loop reads on past them, so a long run
// of them costs no stack.
Token Tokenizer::nextBinary() {
    for (;;) {
        Token t;
        if (listLeft_ > 0) {
            --listLeft_;
            t.kind = Tok::Number;
            t.number =
                !listFloats_ ? static_cast<double>(r_.u32()) : doubles_ ? r_.f64() : static_cast<double>(r_.f32());
            // The list length was checked against the buffer when its header was read, so a
            // failure here means the reader had already failed.
            return r_.failed() ? Token{Tok::Error, {}, 0.0} : t;
        }
        // Fewer than two bytes left, or a reader that has failed, ends the stream with End; a
        // trailing odd byte is ignored.
        if (!r_.has(2)) {
            return t;
        }
        const uint16_t id = r_.u16();
        switch (id) {
        case 1:   // name
        case 2: { // string
            // Names and strings are a u32 length followed by that many bytes, not zero-terminated;
            // the length is checked before the copy so at() never points past the buffer.
            const uint32_t n = r_.u32();
            if (!r_.has(n)) {
                return {Tok::Error, {}, 0.0};
            }
            t.text.assign(reinterpret_cast<const char*>(r_.at(r_.pos())), n);
            r_.skip(n);
            if (id == 2) {
                r_.u16();   // the terminator (comma or semicolon)
            }
            t.kind = id == 1 ? Tok::Name : Tok::String;
            break;
        }
        // A single integer outside a list.
        case 3:
            t.kind = Tok::Number;
            t.number = static_cast<double>(r_.u32());
            break;
        // A GUID: its 16 bytes are skipped without a token.
        case 5:
            r_.skip(16);
            continue;
        case 6:
        case 7: {
            const uint32_t n = r_.u32();
            const size_t each = id == 6 ? 4 : doubles_ ? 8 : 4;
            // All n numbers of 4 or 8 bytes must be present before any is handed out, so a count
            // larger than the file is an Error rather than a long run of zeros. A count of 0
            // leaves listLeft_ at 0 and the loop reads the next token.
            if (!r_.has(static_cast<size_t>(n) * each)) {
                return {Tok::Error, {}, 0.0};
            }
            listLeft_ = n;
            listFloats_ = id == 7;
            continue;
        }
        case 10:
            t.kind = Tok::Open;
            break;
        case 11:
            t.kind = Tok::Close;
            break;
        case 31:
            t.kind = Tok::Template;
            break;
        default:
            // These ids are accepted as Other and ignored by the parser; any id not listed in this
            // switch is an Error and ends the parse.
            if ((id >= 12 && id <= 20) || (id >= 40 && id <= 53)) {
                t.kind = Tok::Other;
                break;
            }
            return {Tok::Error, {}, 0.0};
        }
        // A u32 or terminator read that ran off the end marks the reader failed, and the token
        // becomes an Error.
        return r_.failed() ? Token{Tok::Error, {}, 0.0} : t;
    }
}

// [SECTION] Data objects
struct XNode {
    // type is the template name, name the optional object name; a reference has an empty type.
    std::string type, name;
    bool reference = false;   // "{ name }": a reference to a named object
    // Numbers and strings are kept flat in file order with no grouping, so the builder recovers
    // the layout from the counts inside them.
    std::vector<double> nums;
    std::vector<std::string> strings;
    std::vector<std::unique_ptr<XNode>> children;
};

class Parser {
public:
    explicit Parser(Tokenizer& t) : t_(t) {}
    // The top-level objects; false on a malformed file.
    bool parse(std::vector<std::unique_ptr<XNode>>* out) {
        // At top level only names and template definitions matter; stray numbers, strings, braces
        // and Other tokens are passed over.
        for (;;) {
            Token tok = t_.next();
            if (tok.kind == Tok::End) {
                return true;
            }
            if (tok.kind == Tok::Error) {
                return false;
            }
            // The Name test catches a binary name token spelled "template"; in text that word
            // already arrives as Template.
            if (tok.kind == Tok::Template || (tok.kind == Tok::Name && tok.text == "template")) {
                if (!skipBlock()) {
                    return false;
                }
            } else if (tok.kind == Tok::Name) {
                auto node = std::make_unique<XNode>();
                node->type = tok.text;
                if (!parseObject(*node, 0)) {
                    return false;
                }
                out->push_back(std::move(node));
            }
        }
    }

private:
    // Skips a template definition: up to and including the brace block that follows.
    bool skipBlock() {
        // Tokens before the first brace, such as the template name, are ignored. A Close seen
        // before any Open also ends the skip, since depth drops to −1. End or Error inside a
        // definition fails the parse.
        int depth = 0;
        for (;;) {
            const Token tok = t_.next();
            if (tok.kind == Tok::End || tok.kind == Tok::Error) {
                return false;
            }
            if (tok.kind == Tok::Open) {
                ++depth;
            } else if (tok.kind == Tok::Close && --depth <= 0) {
                return true;
            }
        }
    }

    // After the template name: [object name] { [GUID] contents }.
    bool parseObject(XNode& node, int depth) {
        if (depth >= MAX_DEPTH) {
            return false;
        }
        Token tok = t_.next();
        if (tok.kind == Tok::Name) {
            node.name = tok.text;
            tok = t_.next();
        }
        // The brace is required, so a child name followed by a second name and then no block fails
        // the parse.
        if (tok.kind != Tok::Open) {
            return false;
        }
        for (;;) {
            tok = t_.next();
            switch (tok.kind) {
            case Tok::Close:
                return true;
            case Tok::Number:
                node.nums.push_back(tok.number);
                break;
            case Tok::String:
                node.strings.push_back(tok.text);
                break;
            // A name followed by '{' or another name starts a child object; any other bare name
            // inside an object is dropped.
            case Tok::Name: {
                const Tok after = t_.peek().kind;
                if (after == Tok::Open || after == Tok::Name) {
                    auto child = std::make_unique<XNode>();
                    child->type = tok.text;
                    if (!parseObject(*child, depth + 1)) {
                        return false;
                    }
                    node.children.push_back(std::move(child));
                }
                break;
            }
            // A brace inside an object opens a reference block; only the first name in it is kept
            // and everything else up to the first Close is ignored, so a nested '{' does not nest.
            case Tok::Open: {
                auto ref = std::make_unique<XNode>();
                ref->reference = true;
                for (;;) {
                    tok = t_.next();
                    if (tok.kind == Tok::Close) {
                        break;
                    }
                    if (tok.kind == Tok::End || tok.kind == Tok::Error) {
                        return false;
                    }
                    if (tok.kind == Tok::Name && ref->name.empty()) {
                        ref->name = tok.text;
                    }
                }
                node.children.push_back(std::move(ref));
                break;
            }
            // End inside an open object means a missing Close, and Error comes from the tokenizer;
            // either fails the parse.
            case Tok::End:
            case Tok::Error:
                return false;
            default:
                break;
            }
        }
    }

    Tokenizer& t_;
};

// [SECTION] Building entities
// A number as an int: NaN and values out of range give fallback.
int toInt(double d, int fallback = -1) {
    // NaN fails both comparisons. In-range values are truncated toward zero, so 3.9 gives 3 and
    // -0.5 gives 0.
    return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : fallback;
}

class XBuilder {
public:
    // flip_ is set when the loader matrix mirrors (negative determinant); it reverses triangle
    // winding and negates rotation angles. normalMatrix_ is the inverse transpose of the 3×3 part,
    // which keeps normals perpendicular to surfaces under non-uniform scale.
    XBuilder(const Transform& matrix, int flags)
        : L_(matrix), inUse_(matrixInUse(matrix)), flip_(inUse_ && matrix.m.determinant() < 0.0f),
          normalMatrix_(matrix.m.inverse().transposed()), flags_(flags) {}

    Entity* build(const std::vector<std::unique_ptr<XNode>>& top);

private:
    void buildMesh(const XNode& node, MeshModel& into);
    MeshModel* buildFrame(const XNode& node);
    Brush materialBrush(const XNode& material);
    const XNode* findMaterial(const XNode& ref) const;
    void readAnimationSet(const XNode& set);
    void readKey(const XNode& key, AnimKeys& keys);

    Transform L_;
    bool inUse_, flip_;
    Matrix3 normalMatrix_;
    int flags_;
    // Frames by name, filled as frames are built; a later frame with the same name replaces the
    // earlier entry, and unnamed frames share the empty key.
    std::map<std::string, MeshModel*> frames_;
    // Only named top-level Material objects, collected before any mesh is built so references
    // resolve whether the material comes before or after its mesh.
    std::map<std::string, const XNode*> named_;   // named materials, for references
    // One brush per material node, so a shared material loads its texture once and yields equal
    // brushes, which buildSurfaces can put on one surface.
    std::map<const XNode*, Brush> brushes_;
    // The largest key frame number read from any animation set, passed to the Animator.
    int length_ = 0;
};

Entity* XBuilder::build(const std::vector<std::unique_ptr<XNode>>& top) {
    for (const auto& n : top) {
        if (n->type == "Material" && !n->name.empty()) {
            named_[n->name] = n.get();
        }
    }
    // Top-level meshes go into the root's own mesh; top-level frames become its children.
    auto* root = new MeshModel;
    for (const auto& n : top) {
        if (n->type == "Mesh") {
            if (!(flags_ & LOAD_ANIMATION_ONLY)) {
                buildMesh(*n, *root);
            }
        } else if (n->type == "Frame") {
            // Frames are built even with LOAD_ANIMATION_ONLY so animations still have targets.
            buildFrame(*n)->setParent(root);
        } else if (n->type == "AnimationSet" && !(flags_ & LOAD_NO_ANIMATION)) {
            // Sets are read in file order alongside frames, so a set placed before the Frame it
            // animates finds no target and that animation is skipped.
            readAnimationSet(*n);
        }
    }
    if (!(flags_ & LOAD_NO_ANIMATION)) {
        // length_ stays 0 when no keys were read.
        root->animationData().animator = std::make_unique<Animator>(root, length_);
    }
    return root;
}

MeshModel* XBuilder::buildFrame(const XNode& node) {
    auto* frame = new MeshModel;
    frame->setName(node.name);
    frames_[node.name] = frame;
    for (const auto& c : node.children) {
        // 16 numbers in row-major order with the translation in elements 12–14; elements 3, 7, 11
        // and 15 are not read. A later FrameTransformMatrix child replaces an earlier one.
        if (c->type == "FrameTransformMatrix" && c->nums.size() >= 16) {
            const std::vector<double>& m = c->nums;
            auto f = [&](int i) { return static_cast<float>(m[i]); };
            const Transform local({{f(0), f(1), f(2)}, {f(4), f(5), f(6)}, {f(8), f(9), f(10)}}, {f(12), f(13), f(14)});
            // The local transform is conjugated by L, while vertex positions and key positions are
            // mapped by L directly.
            frame->setLocalTform(throughLoaderMatrix(L_, local, inUse_));
        } else if (c->type == "Frame") {
            buildFrame(*c)->setParent(frame);
        } else if (c->type == "Mesh" && !(flags_ & LOAD_ANIMATION_ONLY)) {
            buildMesh(*c, *frame);
        }
    }
    return frame;
}

const XNode* XBuilder::findMaterial(const XNode& ref) const {
    auto it = named_.find(ref.name);
    return it == named_.end() ? nullptr : it->second;
}

Brush XBuilder::materialBrush(const XNode& material) {
    auto it = brushes_.find(&material);
    if (it != brushes_.end()) {
        return it->second;
    }
    Brush b;
    const std::vector<double>& v = material.nums;
    // The first four numbers are the face color as red, green, blue, alpha; an alpha of exactly 0
    // leaves the brush's own alpha. Numbers after the fourth are not used.
    if (v.size() >= 4) {
        b.setColor(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
        if (v[3] != 0.0) {
            b.setAlpha(static_cast<float>(v[3]));
        }
    }
    for (const auto& c : material.children) {
        // The texture goes on layer 0 with flags 0 and the color becomes white so the texture is
        // not tinted; with several TextureFilename children the last one stays.
        if (c->type == "TextureFilename" && !c->strings.empty()) {
            b.setTexture(0, loadModelTexture(c->strings[0], 0), 0);
            b.setColor(1.0f, 1.0f, 1.0f);
        }
    }
    brushes_[&material] = b;
    return b;
}

void XBuilder::buildMesh(const XNode& node, MeshModel& into) {
    // Mesh numbers are laid out as vertex count, three coordinates per vertex, face count, then
    // each face as a corner count followed by its vertex indices.
    const std::vector<double>& n = node.nums;
    size_t p = 0;
    // Example: with 10 numbers and a first value of 3, nine remain after it and 3 ≤ 9/3, so 3 is
    // returned; a first value of 4 gives −1 and the mesh is skipped.
    auto count = [&](size_t per) -> int {   // a count whose items fit in what follows, else −1
        if (p >= n.size()) {
            return -1;
        }
        const int c = toInt(n[p++]);
        return c >= 0 && static_cast<size_t>(c) <= (n.size() - p) / per ? c : -1;
    };
    const int nv = count(3);
    if (nv < 0) {
        return;
    }
    std::vector<Vertex> verts(nv);
    for (int i = 0; i < nv; ++i, p += 3) {
        const Vector3 v{static_cast<float>(n[p]), static_cast<float>(n[p + 1]), static_cast<float>(n[p + 2])};
        verts[i].coords = inUse_ ? L_ * v : v;
    }
    // Faces: corner lists; each becomes a fan from its first corner.
    std::vector<std::vector<int>> faces;
    // A bad face count gives −1 and no faces are read; a bad corner count stops reading, keeping
    // the faces read before it.
    const int nf = count(1);
    for (int f = 0; f < nf; ++f) {
        const int corners = count(1);
        if (corners < 0) {
            break;
        }
        std::vector<int>& face = faces.emplace_back();
        for (int c = 0; c < corners; ++c) {
            // Indices are not checked here; a corner of −1 or past the vertex list makes
            // buildSurfaces drop the triangle.
            face.push_back(toInt(n[p++]));
        }
    }
    std::vector<int> faceMaterial(faces.size(), -1);
    std::vector<Brush> brushes;
    bool normals = false;
    for (const auto& c : node.children) {
        const std::vector<double>& d = c->nums;
        // Each child starts with its own count, checked the same way against the numbers after it.
        const auto items = [&](size_t per) -> int {
            if (d.empty()) {
                return -1;
            }
            const int k = toInt(d[0]);
            return k >= 0 && static_cast<size_t>(k) <= (d.size() - 1) / per ? k : -1;
        };
        // Texture coordinates are used only when their count equals the vertex count, and are
        // written to both coordinate sets.
        if (c->type == "MeshTextureCoords" && items(2) == nv) {
            for (int i = 0; i < nv; ++i) {
                const float u = static_cast<float>(d[1 + 2 * i]), v = static_cast<float>(d[2 + 2 * i]);
                verts[i].texCoords[0][0] = verts[i].texCoords[1][0] = u;
                verts[i].texCoords[0][1] = verts[i].texCoords[1][1] = v;
            }
        } else if (c->type == "MeshVertexColors") {
            // Each entry is a vertex index and four channels; entries with an index outside the
            // vertex list are skipped, and the fourth channel is not read, so every color has full
            // alpha.
            const int k = items(5);
            for (int i = 0; i < k; ++i) {
                const int idx = toInt(d[1 + 5 * i]);
                if (idx < 0 || idx >= nv) {
                    continue;
                }
                auto channel = [&](int o) {
                    // Channels are scaled to 0–255 and clamped, with NaN giving 0; 0.5 gives 127.
                    const double f = d[1 + 5 * i + o] * 255.0;
                    return static_cast<uint32_t>(f >= 255.0 ? 255.0 : f > 0.0 ? f : 0.0);
                };
                verts[idx].color = 0xFF000000u | channel(1) << 16 | channel(2) << 8 | channel(3);
            }
        } else if (c->type == "MeshNormals" && items(3) == nv) {
            for (int i = 0; i < nv; ++i) {
                const Vector3 v{static_cast<float>(d[1 + 3 * i]), static_cast<float>(d[2 + 3 * i]),
                                static_cast<float>(d[3 + 3 * i])};
                verts[i].normal = (normalMatrix_ * v).normalized();
            }
            normals = true;
        } else if (c->type == "MeshMaterialList" && d.size() >= 2) {
            // d[0], the material count, is not read; d[1] is the number of per-face indices that
            // follow. Example: three faces with d = {1, 1, 0} give material 0 for every face.
            const int indices = toInt(d[1]);
            for (int f = 0; f < static_cast<int>(faces.size()) && indices > 0; ++f) {
                // Fewer indices than faces: the last one applies to the rest.
                const size_t at = 2 + static_cast<size_t>(f < indices ? f : indices - 1);
                faceMaterial[f] = at < d.size() ? toInt(d[at]) : -1;
            }
            for (const auto& m : c->children) {
                // An unresolved reference still adds a default Brush so positions in brushes keep
                // matching the material indices; children that are neither references nor Material
                // objects add nothing.
                const XNode* mat = m->reference ? findMaterial(*m) : m->type == "Material" ? m.get() : nullptr;
                if (m->reference || m->type == "Material") {
                    brushes.push_back(mat ? materialBrush(*mat) : Brush());
                }
            }
        }
    }
    std::vector<LoadedFace> tris;
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::vector<int>& face = faces[f];
        // Fan triangulation: corners a,b,c,d give (a,b,c) and (a,c,d), or (a,c,b) and (a,d,c) when
        // flipped; faces with fewer than three corners give none.
        for (size_t j = 1; j + 1 < face.size(); ++j) {
            LoadedFace t;
            t.v[0] = face[0];
            t.v[1] = flip_ ? face[j + 1] : face[j];
            t.v[2] = flip_ ? face[j] : face[j + 1];
            // Without any materials every triangle uses the default brush, whatever the material
            // list said.
            t.brush = brushes.empty() ? -1 : faceMaterial[f];
            tris.push_back(t);
        }
    }
    // The target may already hold surfaces from an earlier mesh in the same frame, so only the
    // ones added by this call get normals computed.
    const int firstSurface = into.mesh().countSurfaces();
    buildSurfaces(into.mesh(), verts, tris, brushes);
    if (!normals) {
        for (int s = firstSurface; s < into.mesh().countSurfaces(); ++s) {
            into.mesh().surfaces()[s]->updateNormals();
        }
    }
}

void XBuilder::readKey(const XNode& key, AnimKeys& keys) {
    // Key numbers: key type, key count, then per key a frame number, a value count and the values.
    const std::vector<double>& d = key.nums;
    if (d.size() < 2) {
        return;
    }
    const int type = toInt(d[0]);
    const int count = toInt(d[1]);
    size_t p = 2;
    // Stops when fewer than two numbers remain for a key header; a value count that does not fit
    // ends the whole key list.
    for (int k = 0; k < count && p + 2 <= d.size(); ++k) {
        // A bad frame number falls back to frame 0.
        const int frame = toInt(d[p], 0);
        const int values = toInt(d[p + 1]);
        p += 2;
        if (values < 0 || static_cast<size_t>(values) > d.size() - p) {
            return;
        }
        const double* v = d.data() + p;
        p += static_cast<size_t>(values);
        auto f = [&](int i) { return static_cast<float>(v[i]); };
        if (type == 0 && values == 4) {
            Quat q(f(0), f(1), f(2), f(3));
            // With a loader matrix the rotation is rebuilt in its space: the axis goes through the
            // 3×3 part and the half-angle acos(w) is kept, negated when mirrored. A w within
            // 0.000001 of ±1, checked before normalizing, is replaced by the default Quat.
            if (inUse_) {
                if (std::fabs(q.w) < 1.0f - 0.000001f) {
                    q = q.normalized();
                    float angle = std::acos(q.w);
                    if (flip_) {
                        angle = -angle;
                    }
                    const Vector3 axis = (L_.m * q.vec()).normalized();
                    q = Quat(std::cos(angle), axis * std::sin(angle));
                } else {
                    q = Quat();
                }
            }
            keys.rotation[frame] = q;
        } else if (type == 1 && values == 3) {
            // Scale components pass through the 3×3 part and take absolute values, since a
            // rotation or mirror in L can make them negative.
            const Vector3 s = L_.m * Vector3{f(0), f(1), f(2)};
            keys.scale[frame] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
        } else if (type == 2 && values == 3) {
            // Positions use the full L, translation included, even when L is not in use.
            keys.position[frame] = L_ * Vector3{f(0), f(1), f(2)};
        } else {
            // Unknown key types and wrong value counts are skipped and do not extend length_.
            continue;
        }
        if (frame > length_) {
            length_ = frame;
        }
    }
}

void XBuilder::readAnimationSet(const XNode& set) {
    for (const auto& anim : set.children) {
        if (anim->type != "Animation") {
            continue;
        }
        MeshModel* target = nullptr;
        // Only the first reference child names the target; a name not among the frames built so
        // far skips the whole Animation.
        for (const auto& c : anim->children) {
            if (c->reference) {
                auto it = frames_.find(c->name);
                target = it == frames_.end() ? nullptr : it->second;
                break;
            }
        }
        if (target == nullptr) {
            continue;
        }
        for (const auto& c : anim->children) {
            if (c->type == "AnimationKey") {
                readKey(*c, target->animationData().keys);
            }
        }
    }
}

}  // namespace

Entity* loadX(const unsigned char* data, size_t size, const Transform& matrix, int flags) {
    // The 16-byte header: "xof " magic, four bytes not checked here, the format and the float
    // size; compressed formats fail the format test.
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0) {
        return nullptr;
    }
    const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
    const std::string floats(reinterpret_cast<const char*>(data) + 12, 4);
    if ((format != "txt " && format != "bin ") || (floats != "0032" && floats != "0064")) {
        return nullptr;
    }
    Tokenizer tokens(data, size, format == "bin ", floats == "0064");
    std::vector<std::unique_ptr<XNode>> top;
    // Any parse failure returns nullptr, so a malformed file yields no partial model.
    if (!Parser(tokens).parse(&top)) {
        return nullptr;
    }
    return XBuilder(matrix, flags).build(top);
}

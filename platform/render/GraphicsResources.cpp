// The GPU copies of what the renderer draws with: programs linked once at start, meshes and
// textures uploaded on first use and again whenever their version moves on.

#include <string>

#include "platform/render/GraphicsInternal.h"

namespace engine::render_detail {

namespace {

// Turns shader sources, textures and meshes into GL objects and hands them out to the passes. Init
// has to succeed first, on a current GL context, because it links the programs and makes the
// instance buffer that each mesh layout points into. After that, textures and meshes get their GL
// object on the first request and are sent again when the stored version differs from the
// source's. The instance matrices are not written here: the scene pass fills the shared buffer,
// and PointInstances only moves a mesh's attribute pointers within it.
constexpr GLuint kInstanceModel = 5;   // mat4: 5..8
constexpr GLuint kInstanceNormal = 9;  // mat3: 9..11

// On failure the result is an empty handle, which Link tests, and `error` holds the shader name,
// the stage and the driver's log.
gl::Shader Compile(GLenum kind, const std::string& text, const std::string& name, std::string& error) {
  gl::Shader s(glCreateShader(kind));
  const char* src = text.c_str();
  glShaderSource(s.Id(), 1, &src, nullptr);
  glCompileShader(s.Id());
  GLint ok = 0;
  glGetShaderiv(s.Id(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s.Id(), sizeof(log), nullptr, log);
    error = "shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log;
    return {};
  }
  return s;
}

}  // namespace

void MakeScreenTriangle(gl::VertexArray& vao, gl::Buffer& vbo) {
  // The corners reach past the clip square: the long edge runs from (3,-1) to (-1,3) through
  // (1,1), so the square from -1 to 1 lies inside with no diagonal seam.
  const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  vao = gl::NewVertexArray();
  vbo = gl::NewBuffer();
  glBindVertexArray(vao.Id());
  glBindBuffer(GL_ARRAY_BUFFER, vbo.Id());
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

bool GpuCache::Init(std::string& error) {
  for (const auto& src : Shader::BuiltIns()) {
    Program p;
    if (!Link(src, p, error)) return false;
    // Blocks and draw items keep Program addresses, which stay valid because an unordered_map does
    // not move its elements when it grows.
    programs_.emplace(src.name, std::move(p));
  }
  instanceBuffer_ = gl::NewBuffer();
  white_ = std::make_shared<Texture2D>(1, 1);
  white_->name = "white";
  return true;
}

bool GpuCache::Link(const ShaderSource& src, Program& p, std::string& error) {
  gl::Shader vs = Compile(GL_VERTEX_SHADER, src.vertex, src.name, error);
  if (!vs) return false;
  gl::Shader fs = Compile(GL_FRAGMENT_SHADER, src.fragment, src.name, error);
  if (!fs) return false;
  p.handle = gl::Program(glCreateProgram());
  // Only the address is kept, so the built-in list must outlive the program and must not move its
  // elements.
  p.source = &src;
  GLuint id = p.handle.Id();
  glAttachShader(id, vs.Id());
  glAttachShader(id, fs.Id());
  glLinkProgram(id);
  // A linked program keeps what it needs; the shaders go now.
  vs.Reset();
  fs.Reset();
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof(log), nullptr, log);
    error = "shader " + src.name + " (link): " + log;
    return false;
  }
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
    Uniform u{glGetUniformLocation(id, name), type, -1, name, -1};
    // A leading underscore marks a material property, resolved through MaterialBlocks; other names
    // keep -1 and are skipped there.
    if (name[0] == '_') u.property = Shader::PropertyToID(name);
    // Units are numbered per program from 0, so a program with two samplers uses units 0 and 1.
    if (type == GL_SAMPLER_2D) u.unit = unit++;
    p.uniforms.push_back(u);
  }
  // GL gives -1 for a uniform the linked program does not use, hence the >= 0 tests before these
  // are set.
  p.viewProj = glGetUniformLocation(id, "uViewProj");
  p.cameraPos = glGetUniformLocation(id, "uCameraPos");
  p.inverseViewProj = glGetUniformLocation(id, "uInverseViewProj");
  p.screenSize = glGetUniformLocation(id, "uScreenSize");
  return true;
}

Program& GpuCache::ProgramOf(const Material& m) {
  auto it = programs_.find(m.GetShader());
  return it != programs_.end() ? it->second : programs_.at("Lit");
}

// The GL handle is stored on the texture itself, so there is no texture table here to clean up.
// The texture stays bound to whichever unit was active on entry, which is how Bind fills a
// sampler's unit.
GLuint GpuCache::TextureOf(const std::shared_ptr<Texture2D>& t) {
  Texture2D* tex = t ? t.get() : white_.get();
  auto* gpu = static_cast<gl::Texture*>(tex->gpu.get());
  if (!gpu) {
    auto made = std::make_shared<gl::Texture>(gl::NewTexture());
    gpu = made.get();
    tex->gpu = made;
    tex->gpuVersion = 0;
  }
  glBindTexture(GL_TEXTURE_2D, gpu->Id());
  if (tex->gpuVersion != tex->Version()) {
    // The unpack alignment is global GL state; 1 means the pixel rows are read without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->Width(), tex->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex->GetPixels32().data());
    if (tex->Mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    tex->gpuVersion = tex->Version();
  }
  GLint wrap = tex->wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
               : tex->wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                          : GL_REPEAT;
  GLint mag = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // A mipmap filter is chosen only when mipmaps exist, since GL's default minifying filter needs
  // them and a texture without them would be incomplete. The modes are set on each call, so
  // changing one needs no new upload.
  GLint min = mag;
  if (tex->Mipmaps() && tex->filterMode == FilterMode::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  return gpu->Id();
}

// The reference survives later insertions into the map, so draw items can hold its address until
// CollectMeshes erases the entry. Creating or uploading leaves no vertex array bound, so call this
// before binding one for a draw.
GpuMesh& GpuCache::MeshOf(const Mesh& m) {
  GpuMesh& g = meshes_[m.GetInstanceID()];
  if (!g.vao) {
    g.vao = gl::NewVertexArray();
    g.vbo = gl::NewBuffer();
    g.ibo = gl::NewBuffer();
    g.life = m.LifeToken();
    SetupMeshLayout(g);
  }
  if (g.version != m.Version()) Upload(m, g);
  return g;
}

void GpuCache::SetupMeshLayout(GpuMesh& g) {
  glBindVertexArray(g.vao.Id());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.Id());
  // One vertex is 14 floats, 56 bytes: position at byte 0, normal at 12, the two uv sets at 24 and
  // 32, colour at 40. Upload must write the same order.
  const GLsizei stride = 14 * sizeof(float);
  const int sizes[5] = {3, 3, 2, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  // A matrix attribute takes one location per column, and divisor 1 advances it once per instance
  // instead of once per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kInstanceModel + c);
    glVertexAttribDivisor(kInstanceModel + c, 1);
  }
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(kInstanceNormal + c);
    glVertexAttribDivisor(kInstanceNormal + c, 1);
  }
  SetInstanceAttributes(0);
  g.firstInstance = 0;
  // The vertex array records this binding, so it must happen before the unbind below; draws then
  // bind only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.Id());
  glBindVertexArray(0);
}

// With the mesh's vertex array bound.
void GpuCache::SetInstanceAttributes(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // Byte offset of the slice: with 25 floats the stride is 100 bytes, so instance 3 starts at 300
  // and its normal matrix at 300 + 64 = 364.
  const size_t base = first * static_cast<size_t>(stride);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(kInstanceNormal + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
}

// The mesh's vertex array must be bound, since the pointers are written into it. firstInstance
// mirrors what it holds and lets an unchanged slice skip the calls.
void GpuCache::PointInstances(GpuMesh& g, size_t first) {
  if (g.firstInstance == first) return;
  SetInstanceAttributes(first);
  g.firstInstance = first;
}

void GpuCache::Upload(const Mesh& m, GpuMesh& g) {
  size_t n = m.vertices.size();
  std::vector<float> data;
  data.reserve(n * 14);
  for (size_t i = 0; i < n; ++i) {
    const Vector3& p = m.vertices[i];
    // Streams shorter than the positions are filled in per vertex: normal up, uv zero, colour
    // white.
    Vector3 nr = i < m.normals.size() ? m.normals[i] : Vec3::up;
    Vector2 uv0 = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
    Vector2 uv1 = i < m.uv2.size() ? m.uv2[i] : Vector2(0.0f);
    Color c = i < m.colors.size() ? m.colors[i] : Color::White();
    data.insert(data.end(),
                {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv0.x, uv0.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a});
  }
  std::vector<uint32_t> indices;
  g.submeshes.clear();
  for (int s = 0; s < m.SubMeshCount(); ++s) {
    const auto& tris = m.GetTriangles(s);
    size_t start = indices.size();
    for (uint32_t idx : tris)
      if (idx < n) indices.push_back(idx);  // an index past the vertices would read garbage
    // Trims to whole triangles: 8 indices left become 6.
    indices.resize(start + (indices.size() - start) / 3 * 3);
    // An empty submesh still gets an entry, so positions here keep matching the mesh's submesh
    // numbers and the material slots.
    g.submeshes.emplace_back(start, static_cast<GLsizei>(indices.size() - start));
  }
  g.triangles = static_cast<int>(indices.size() / 3);
  // The index buffer binding belongs to the bound vertex array, so without this unbind the bind
  // below could replace another mesh's indices.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.Id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.Id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  g.version = m.Version();
}

// Erasing frees the GpuMesh that draw items point to, so this must not run between gathering items
// and drawing them.
void GpuCache::CollectMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    auto life = it->second.life.lock();
    if (!life || !life->alive)
      it = meshes_.erase(it);  // the entry's handles free its buffers
    else
      ++it;
  }
}

}  // namespace engine::render_detail

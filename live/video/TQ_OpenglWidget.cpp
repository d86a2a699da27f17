/*
 * Keeps the latest I420 picture in memory and draws it as three luminance textures that a fragment
 * shader turns into RGB. The OnReadDataYUV overloads store a picture under m_mutex and ask for a
 * repaint; paintGL later uploads and draws whatever is stored by then, so pictures arriving
 * between two paints are skipped. SaveOneImage converts the stored picture on the CPU and needs no
 * GL context. The GL objects are built in initializeGL and dropped by releaseGL with each context,
 * while the picture outlives them.
 */
#include "TQ_OpenglWidget.h"
#include "TQ_LiveLog.h"

#include "media/kv_video_codec.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QSurfaceFormat>

#include <cstring>
#include <vector>

namespace {

// Fixed attribute slots: initializeGL binds the shader names to them before linking, and paintGL
// feeds the arrays through the same numbers.
constexpr int kVertexLocation = 3;
constexpr int kTextureLocation = 4;

const char *const kVertexSource = "attribute vec4 vertexIn;\n"
                                  "attribute vec2 textureIn;\n"
                                  "varying vec2 textureOut;\n"
                                  "void main(void)\n"
                                  "{\n"
                                  "    gl_Position = vertexIn;\n"
                                  "    textureOut = textureIn;\n"
                                  "}\n";

// Column-major: R = Y + 1.13983 V, G = Y - 0.39465 U - 0.58060 V, B = Y + 2.03211 U.
const char *const kFragmentSource = "varying vec2 textureOut;\n"
                                    "uniform sampler2D tex_y;\n"
                                    "uniform sampler2D tex_u;\n"
                                    "uniform sampler2D tex_v;\n"
                                    "void main(void)\n"
                                    "{\n"
                                    "    vec3 yuv;\n"
                                    "    vec3 rgb;\n"
                                    "    yuv.x = texture2D(tex_y, textureOut).r;\n"
                                    "    yuv.y = texture2D(tex_u, textureOut).r - 0.5;\n"
                                    "    yuv.z = texture2D(tex_v, textureOut).r - 0.5;\n"
                                    "    rgb = mat3(1, 1, 1,\n"
                                    "               0, -0.39465, 2.03211,\n"
                                    "               1.13983, -0.58060, 0) * yuv;\n"
                                    "    gl_FragColor = vec4(rgb, 1);\n"
                                    "}\n";

// Corners in triangle strip order: bottom left, bottom right, top left, top right. kTexCoords must
// keep the same order, as the two arrays are read pairwise.
const GLfloat kVertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
// The picture's first row is drawn at the top.
const GLfloat kTexCoords[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// Bytes of a tightly packed I420 picture; odd sizes round the chroma planes up,
// as the decoder writes them.
std::size_t i420Size(int width, int height)
{
    // The operands are widened before multiplying, so the product is not formed in int. For 5x3
    // the luma is 15 bytes and each chroma plane 3x2 = 6, which gives 27 in all.
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>((height + 1) / 2);
    return luma + 2 * chroma;
}

} // namespace

TQ_OpenglWidget::TQ_OpenglWidget(QWidget *parent) : QOpenGLWidget(parent)
{
    // The shaders are legacy GLSL over luminance textures: a compatibility context.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    setFormat(format);
}

TQ_OpenglWidget::~TQ_OpenglWidget()
{
    // The base class ends the context after this body; its signal must not reach us then.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    releaseGL();
}

// Runs from the destructor, at the start of initializeGL and when the context is about to go.
// Pointers are nulled, so a repeated call returns at once and paintGL finds no program to draw
// with.
void TQ_OpenglWidget::releaseGL()
{
    if (!m_program && !m_textureY)
        return;
    // The GL objects belong to the widget's context.
    const bool current = context() && isValid();
    if (current)
        makeCurrent();
    delete m_textureY;
    delete m_textureU;
    delete m_textureV;
    m_textureY = m_textureU = m_textureV = nullptr;
    delete m_program;
    m_program = nullptr;
    m_vertexShader = m_fragmentShader = nullptr; // children of the program
    if (current)
        doneCurrent();
}

// An empty picture may still have a stored size, because keep() records the rejected dimensions
// too; emptiness is therefore what decides, and the result is then an invalid QSize.
QSize TQ_OpenglWidget::pictureSize() const
{
    QMutexLocker l(&m_mutex);
    return m_picture.isEmpty() ? QSize() : QSize(m_width, m_height);
}

void TQ_OpenglWidget::OnReadDataYUV(const unsigned char *pszDataYUV, int nWidth, int nHeight)
{
    if (!pszDataYUV || nWidth <= 0 || nHeight <= 0) {
        // Bad input drops the old picture, so the next paint shows plain black instead of a stale
        // frame.
        keep(QByteArray(), nWidth, nHeight);
        return;
    }
    const auto len = static_cast<int>(i420Size(nWidth, nHeight));
    {
        // The copy is written over in place while the size stays and nobody
        // else holds it (a snapshot may).
        QMutexLocker l(&m_mutex);
        // isDetached() is false while SaveOneImage or the caller of the other overload shares the
        // buffer; writing would then force a full copy first, so keep() swaps in a new array
        // instead.
        if (nWidth == m_width && nHeight == m_height && m_picture.size() == len && m_picture.isDetached()) {
            std::memcpy(m_picture.data(), pszDataYUV, static_cast<std::size_t>(len));
            l.unlock();
            update();
            return;
        }
    }
    keep(QByteArray(reinterpret_cast<const char *>(pszDataYUV), len), nWidth, nHeight);
}

void TQ_OpenglWidget::OnReadDataYUV(const QByteArray &picture, int nWidth, int nHeight)
{
    // A longer array is accepted and its tail ignored. A shorter one is refused, since paintGL
    // would read past its end.
    const bool whole =
        nWidth > 0 && nHeight > 0 && static_cast<std::size_t>(picture.size()) >= i420Size(nWidth, nHeight);
    keep(whole ? picture : QByteArray(), nWidth, nHeight);
}

void TQ_OpenglWidget::keep(const QByteArray &picture, int width, int height)
{
    {
        QMutexLocker l(&m_mutex);
        if (picture.isEmpty())
            qCDebug(lcLive) << "TQ_OpenglWidget::OnReadDataYUV()"
                            << "错误的视频数据" << width << height;
        else if (m_picture.isEmpty() || width != m_width || height != m_height)
            qCDebug(lcLive) << "TQ_OpenglWidget::OnReadDataYUV()"
                            << "图像尺寸变化" << m_width << m_height << "->" << width << height;
        // Only the reference changes hands here; a snapshot still holding the old array keeps its
        // bytes intact.
        m_picture = picture;
        m_width = width;
        m_height = height;
    }
    update();
}

// The lock covers only taking a reference and the size. Conversion and file writing run outside
// it, so painting and new pictures don't wait for the disk.
bool TQ_OpenglWidget::SaveOneImage(QString sPath)
{
    QByteArray picture; // shared: a new picture replaces it, never writes over it
    int width, height;
    {
        QMutexLocker l(&m_mutex);
        if (m_picture.isEmpty() || m_width <= 0 || m_height <= 0)
            return false;
        picture = m_picture;
        width = m_width;
        height = m_height;
    }
    int rgbLength = width * height * 3;
    std::vector<char> rgb(static_cast<std::size_t>(rgbLength));
    if (KVVideo_I420ToRGB24(picture.constData(), picture.size(), rgb.data(), &rgbLength, width, height) <= 0)
        return false;
    // The row length is passed explicitly because QImage otherwise expects rows padded to 4 bytes:
    // a width of 5 gives 15 bytes here, not 16. The image borrows the rgb buffer, which must live
    // until save() returns.
    const QImage image(reinterpret_cast<const uchar *>(rgb.data()), width, height, width * 3, QImage::Format_RGB888);
    const bool saved = image.save(sPath);
    qCDebug(lcLive) << "TQ_OpenglWidget::SaveOneImage()"
                    << "保存图片" << sPath << saved;
    return saved;
}

void TQ_OpenglWidget::initializeGL()
{
    // A new context comes when the window changes (a grid going full screen):
    // the old context's objects go with it, not with the widget.
    releaseGL();
    // The unique connection keeps a second initialization on the same context from connecting
    // twice.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TQ_OpenglWidget::releaseGL, Qt::UniqueConnection);
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);

    m_program = new QOpenGLShaderProgram(this);
    m_vertexShader = new QOpenGLShader(QOpenGLShader::Vertex, m_program);
    if (!m_vertexShader->compileSourceCode(kVertexSource))
        qCWarning(lcLive) << "TQ_OpenglWidget::initializeGL()"
                          << "顶点着色器编译失败" << m_vertexShader->log();
    m_fragmentShader = new QOpenGLShader(QOpenGLShader::Fragment, m_program);
    if (!m_fragmentShader->compileSourceCode(kFragmentSource))
        qCWarning(lcLive) << "TQ_OpenglWidget::initializeGL()"
                          << "片段着色器编译失败" << m_fragmentShader->log();
    m_program->addShader(m_vertexShader);
    m_program->addShader(m_fragmentShader);
    // Attribute locations take effect only at link time, so both bindings must come before link();
    // uniform locations can be asked for only after it.
    m_program->bindAttributeLocation("vertexIn", kVertexLocation);
    m_program->bindAttributeLocation("textureIn", kTextureLocation);
    if (!m_program->link())
        qCWarning(lcLive) << "TQ_OpenglWidget::initializeGL()"
                          << "着色器链接失败" << m_program->log();
    m_program->bind();
    m_uniformY = m_program->uniformLocation("tex_y");
    m_uniformU = m_program->uniformLocation("tex_u");
    m_uniformV = m_program->uniformLocation("tex_v");

    glVertexAttribPointer(kVertexLocation, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(kVertexLocation);
    glVertexAttribPointer(kTextureLocation, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(kTextureLocation);

    m_textureY = new QOpenGLTexture(QOpenGLTexture::Target2D);
    m_textureU = new QOpenGLTexture(QOpenGLTexture::Target2D);
    m_textureV = new QOpenGLTexture(QOpenGLTexture::Target2D);
    // create() only obtains the texture names; storage comes with the first glTexImage2D in
    // uploadPlane.
    m_textureY->create();
    m_textureU->create();
    m_textureV->create();
    m_idY = m_textureY->textureId();
    m_idU = m_textureU->textureId();
    m_idV = m_textureV->textureId();
    // Zero marks the new textures as having no storage, so the first paint allocates them even if
    // the picture size is unchanged.
    m_texWidth = m_texHeight = 0;

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void TQ_OpenglWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h == 0 ? 1 : h);
}

// Needs a current context and an unpack alignment of 1, both given in paintGL. m_texWidth serves
// as the allocation flag for all three planes, so it must not change between the three calls.
void TQ_OpenglWidget::uploadPlane(int unit, QOpenGLTexture *texture, const unsigned char *plane, int width, int height)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture->textureId());
    if (m_texWidth == 0) // new storage only when the size changed
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete. Clamping keeps linear filtering from blending in the opposite edge of the
    // picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TQ_OpenglWidget::paintGL()
{
    // Clearing comes before the checks, so a widget without a picture turns black. The lock then
    // stays held through the uploads, because the plane pointers lead into m_picture, which
    // OnReadDataYUV may overwrite in place.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QMutexLocker l(&m_mutex);
    if (m_picture.isEmpty() || m_width <= 0 || m_height <= 0 || !m_program)
        return;
    // Planes of odd widths are not 4-byte aligned rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Must round as i420Size does. For 5x3 the chroma planes are 3x2, so U starts at byte 15 and V
    // at byte 21.
    const int cw = (m_width + 1) / 2, ch = (m_height + 1) / 2;
    if (m_width != m_texWidth || m_height != m_texHeight) {
        m_texWidth = 0;
        ++m_allocations;
    }
    const auto *y = reinterpret_cast<const unsigned char *>(m_picture.constData());
    const unsigned char *u = y + static_cast<std::size_t>(m_width) * m_height;
    const unsigned char *v = u + static_cast<std::size_t>(cw) * ch;
    uploadPlane(0, m_textureY, y, m_width, m_height);
    uploadPlane(1, m_textureU, u, cw, ch);
    uploadPlane(2, m_textureV, v, cw, ch);
    // Recorded only after the third upload; set earlier, it would send the remaining planes to
    // glTexSubImage2D with no matching storage.
    m_texWidth = m_width;
    m_texHeight = m_height;

    m_program->bind();
    // The samplers take texture unit numbers, not texture names; 0, 1 and 2 match the units given
    // to uploadPlane.
    glUniform1i(m_uniformY, 0);
    glUniform1i(m_uniformU, 1);
    glUniform1i(m_uniformV, 2);
    // The arrays are client memory, not a buffer object, and are set again here so the draw does
    // not rely on state left from initializeGL.
    glVertexAttribPointer(kVertexLocation, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(kVertexLocation);
    glVertexAttribPointer(kTextureLocation, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(kTextureLocation);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

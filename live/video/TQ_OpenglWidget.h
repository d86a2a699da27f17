// Draws I420 pictures with OpenGL: the three planes go up as single-channel
// textures and a fragment shader turns them into RGB (BT.601).
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QString>

class QOpenGLShader;
class QOpenGLShaderProgram;
class QOpenGLTexture;

class TQ_OpenglWidget : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit TQ_OpenglWidget(QWidget *parent = nullptr);
    ~TQ_OpenglWidget() override;

    // Keeps a copy of one tightly packed I420 picture and repaints. No data
    // or a zero size clears the surface until the next valid picture.
    void OnReadDataYUV(const unsigned char *pszDataYUV, int nWidth, int nHeight);
    // The same, keeping the picture itself instead of a copy: a shared
    // QByteArray is never written over (its writer gets bytes of its own).
    // Bytes too few for the size count as no data.
    void OnReadDataYUV(const QByteArray &picture, int nWidth, int nHeight);
    // Saves the last picture (format by the file suffix); false without one.
    bool SaveOneImage(QString sPath);

    QSize pictureSize() const;
    // Texture storage made so far; a picture of an unchanged size reuses it.
    int textureAllocations() const { return m_allocations; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void releaseGL();
    void uploadPlane(int unit, QOpenGLTexture *texture, const unsigned char *plane, int width, int height);

    void keep(const QByteArray &picture, int width, int height);

    mutable QMutex m_mutex;
    // Empty when there is no picture.
    QByteArray m_picture;
    int m_width = 0;
    int m_height = 0;

    QOpenGLShader *m_vertexShader = nullptr;
    QOpenGLShader *m_fragmentShader = nullptr;
    QOpenGLShaderProgram *m_program = nullptr;
    QOpenGLTexture *m_textureY = nullptr;
    QOpenGLTexture *m_textureU = nullptr;
    QOpenGLTexture *m_textureV = nullptr;
    unsigned int m_idY = 0, m_idU = 0, m_idV = 0;
    int m_uniformY = -1, m_uniformU = -1, m_uniformV = -1;
    // Size the textures were last allocated with.
    int m_texWidth = 0;
    int m_texHeight = 0;
    int m_allocations = 0;
};

#ifndef K_BENCHRAWGL_H
#define K_BENCHRAWGL_H
//------------------------------------------------------------------------------
/**
    Plain OpenGL for the benchmarks that compare the graphics layer with
    it: a window with a 3.3 core context and an offscreen frame of colour
    and depth-stencil that Present blits to the window, as the layer's
    Present does. Each benchmark sets its own state after Open.
*/
#include "platform/window/winwindow.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <cstdint>

struct kBenchRawGl
{
    win::Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    GLuint vertexArray = 0;
    int width = 0;
    int height = 0;

    /// False when no window or no complete frame could be made.
    bool Open(const char* title, int w, int h)
    {
        this->width = w;
        this->height = h;
        win::WindowDesc desc;
        desc.title = title;
        desc.width = w;
        desc.height = h;
        this->window = win::Window::Open(desc);
        if (!this->window) {
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        this->context = SDL_GL_CreateContext(this->window->GetSdlWindow());
        if (!this->context) {
            return false;
        }
        SDL_GL_MakeCurrent(this->window->GetSdlWindow(), this->context);
        SDL_GL_SetSwapInterval(0);
        glGenVertexArrays(1, &this->vertexArray);
        glBindVertexArray(this->vertexArray);
        glGenTextures(1, &this->color);
        glBindTexture(GL_TEXTURE_2D, this->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &this->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, this->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &this->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, this->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, this->depth);
        glViewport(0, 0, w, h);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    /// A compiled shader of a stage from its whole text.
    static GLuint Compile(GLenum stage, const char* text)
    {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    }
    /// True when the offscreen frame's centre pixel is not black.
    bool DrewCentre() const
    {
        uint8_t centre[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, this->framebuffer);
        glReadPixels(this->width / 2, this->height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        return 0 != (centre[0] | centre[1] | centre[2]);
    }
    void Present()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, this->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, this->width, this->height, 0, this->height, this->width, 0, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        SDL_GL_SwapWindow(this->window->GetSdlWindow());
        glBindFramebuffer(GL_FRAMEBUFFER, this->framebuffer);
    }
    ~kBenchRawGl()
    {
        if (this->context) {
            glDeleteFramebuffers(1, &this->framebuffer);
            glDeleteRenderbuffers(1, &this->depth);
            glDeleteTextures(1, &this->color);
            glDeleteVertexArrays(1, &this->vertexArray);
            SDL_GL_MakeCurrent(this->window->GetSdlWindow(), nullptr);
            SDL_GL_DeleteContext(this->context);
        }
        delete this->window;
    }
};

#endif

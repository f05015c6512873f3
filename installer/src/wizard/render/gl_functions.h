#pragma once
// The OpenGL 1.1 functions that the wizard and the toolkit's fixed-function
// renderer call, taken from the opengl32.dll that the context loaded from the
// system folder: the program never imports opengl32, so no copy beside the
// executable is ever used. After this header, a call such as glViewport(...)
// goes through the table; the table is filled once a context exists.
#include <windows.h>

#include <GL/gl.h>

#define TAMRIK_GL_FUNCTIONS(X)                                                                  \
    X(glBindTexture) X(glBlendFunc) X(glClear) X(glClearColor) X(glColorPointer)                \
    X(glDeleteTextures) X(glDisable) X(glDisableClientState) X(glDrawElements) X(glEnable)      \
    X(glEnableClientState) X(glGenTextures) X(glGetError) X(glGetIntegerv) X(glGetString)       \
    X(glGetTexEnviv) X(glIsTexture) X(glLoadIdentity) X(glMatrixMode) X(glOrtho)                \
    X(glPixelStorei) X(glPolygonMode) X(glPopAttrib) X(glPopMatrix) X(glPushAttrib)             \
    X(glPushMatrix) X(glScissor) X(glShadeModel) X(glTexCoordPointer) X(glTexEnvi)              \
    X(glTexImage2D) X(glTexParameteri) X(glVertexPointer) X(glViewport)

namespace tamrik::gl {

struct Functions {
#define TAMRIK_GL_MEMBER(name) decltype(&::name) name = nullptr;
    TAMRIK_GL_FUNCTIONS(TAMRIK_GL_MEMBER)
#undef TAMRIK_GL_MEMBER
};
extern Functions functions;

// Fills the table from the module; false when one of them is missing.
bool load_functions(HMODULE opengl32);

}  // namespace tamrik::gl

// The file that fills the table names the members themselves.
#ifndef TAMRIK_GL_TABLE_ITSELF
#define glBindTexture ::tamrik::gl::functions.glBindTexture
#define glBlendFunc ::tamrik::gl::functions.glBlendFunc
#define glClear ::tamrik::gl::functions.glClear
#define glClearColor ::tamrik::gl::functions.glClearColor
#define glColorPointer ::tamrik::gl::functions.glColorPointer
#define glDeleteTextures ::tamrik::gl::functions.glDeleteTextures
#define glDisable ::tamrik::gl::functions.glDisable
#define glDisableClientState ::tamrik::gl::functions.glDisableClientState
#define glDrawElements ::tamrik::gl::functions.glDrawElements
#define glEnable ::tamrik::gl::functions.glEnable
#define glEnableClientState ::tamrik::gl::functions.glEnableClientState
#define glGenTextures ::tamrik::gl::functions.glGenTextures
#define glGetError ::tamrik::gl::functions.glGetError
#define glGetIntegerv ::tamrik::gl::functions.glGetIntegerv
#define glGetString ::tamrik::gl::functions.glGetString
#define glGetTexEnviv ::tamrik::gl::functions.glGetTexEnviv
#define glIsTexture ::tamrik::gl::functions.glIsTexture
#define glLoadIdentity ::tamrik::gl::functions.glLoadIdentity
#define glMatrixMode ::tamrik::gl::functions.glMatrixMode
#define glOrtho ::tamrik::gl::functions.glOrtho
#define glPixelStorei ::tamrik::gl::functions.glPixelStorei
#define glPolygonMode ::tamrik::gl::functions.glPolygonMode
#define glPopAttrib ::tamrik::gl::functions.glPopAttrib
#define glPopMatrix ::tamrik::gl::functions.glPopMatrix
#define glPushAttrib ::tamrik::gl::functions.glPushAttrib
#define glPushMatrix ::tamrik::gl::functions.glPushMatrix
#define glScissor ::tamrik::gl::functions.glScissor
#define glShadeModel ::tamrik::gl::functions.glShadeModel
#define glTexCoordPointer ::tamrik::gl::functions.glTexCoordPointer
#define glTexEnvi ::tamrik::gl::functions.glTexEnvi
#define glTexImage2D ::tamrik::gl::functions.glTexImage2D
#define glTexParameteri ::tamrik::gl::functions.glTexParameteri
#define glVertexPointer ::tamrik::gl::functions.glVertexPointer
#define glViewport ::tamrik::gl::functions.glViewport
#endif

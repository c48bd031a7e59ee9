/*
 * Answers a screen reader's request for a memo with a COM object that presents the memo as one
 * read-only text without children. AccessibleResult creates the object, lets LresultFromObject
 * pack it for the reader, then drops its own reference, so the references held elsewhere decide
 * how long it lives. The object keeps the window handle and no pointer to the view. Methods that
 * need the view look it up through View or Checked, and Failure chooses the error when there is
 * none.
 */
#include "memo_accessible.h"

#include <windows.h>

#include <new>

#include <objbase.h>

#include <oleacc.h>
#include <string>

#include "memo_view_state.h"

namespace tcollection {

namespace {

// The string is allocated here and freed by the caller, as COM has it for out parameters. The
// length is passed along, so a null character inside the text does not cut it short.
HRESULT PutString(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Asks the window for its view on every call: a reader may keep the object
// after the memo is gone, and is then told so.
class MemoAccessible final : public IAccessible {
 public:
  explicit MemoAccessible(HWND window) : window_(window) {}

  // IUnknown. Interfaces are named by __uuidof: MinGW's import library
  // would give IID_IAccessible as the address of a thunk.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IDispatch is IAccessible's base, so one pointer serves all three interfaces. The reference
    // added here belongs to the caller.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object may already be deleted when it is returned.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: readers use the vtable.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // No type information is offered, which agrees with E_NOTIMPL from the other IDispatch
    // methods.
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!View()) return CO_E_OBJNOTCONNECTED;
    // This object stands for the client area, so its parent is the standard object of the same
    // window, not of the window's parent.
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW),
                                      __uuidof(IDispatch), reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child) *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    const MemoView* view = Checked(child);
    if (!view) return Failure();
    return PutString(view->Name(), name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    const MemoView* view = Checked(child);
    if (!view) return Failure();
    // The whole text is decoded into a wide string here, which can take much memory. Running out
    // becomes an error code, since a C++ exception must not leave a COM method.
    try {
      return PutString(view->WideText(), value);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
    if (text) *text = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    if (!Checked(child)) return Failure();
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    if (!Checked(child)) return Failure();
    LONG bits = STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE;
    // GetFocus knows only the calling thread's focus. Calls from another process are run on the
    // window's thread by its apartment, so the answer fits there.
    if (GetFocus() == window_) bits |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(window_)) bits |= STATE_SYSTEM_INVISIBLE;
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override {
    if (text) *text = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override {
    if (text) *text = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    // The variant is set to empty first, so a memo without the focus returns S_FALSE with a valid,
    // empty answer.
    focus->vt = VT_EMPTY;
    if (GetFocus() != window_) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  // The selection of children: a text has none; its selected text is told
  // through the system caret and EM_GETSEL, as an edit's is.
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    selection->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override {
    if (action) *action = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (!Checked(child)) return Failure();
    if (flags & SELFLAG_TAKEFOCUS) SetFocus(window_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    if (!Checked(child)) return Failure();
    RECT r;
    GetClientRect(window_, &r);
    // The rectangle is passed as two points, its corners, and turned from client into screen
    // coordinates, which accLocation has to report.
    MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* end) override {
    if (end) end->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    hit->vt = VT_EMPTY;
    if (!View()) return CO_E_OBJNOTCONNECTED;
    RECT r;
    GetClientRect(window_, &r);
    MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    // PtInRect leaves out the right and bottom edges: with a rectangle from 100 to 300, x = 299
    // hits and x = 300 does not.
    if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
    hit->vt = VT_I4;
    hit->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // A destroyed window fails IsWindow. If its handle has since gone to a window of another class,
  // MemoView::Of returns null, so that window's data is not taken for a view.
  const MemoView* View() const { return IsWindow(window_) ? MemoView::Of(window_) : nullptr; }
  const MemoView* Checked(const VARIANT& child) const { return IsSelf(child) ? View() : nullptr; }
  // Called after Checked has given null. If the view still exists, the child id was at fault;
  // otherwise the memo is gone and the reader is told that the object is disconnected.
  HRESULT Failure() const { return View() ? E_INVALIDARG : CO_E_OBJNOTCONNECTED; }

  HWND window_;
  // Starts at one for the creator, whose reference AccessibleResult releases.
  LONG references_ = 1;
};

}  // namespace

LRESULT AccessibleResult(const MemoView& view, WPARAM wParam) {
  // The object crosses to the reader's process through COM, which the
  // window's thread joins on the first request (and leaves at exit).
  static thread_local const bool joined =
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  // The result of joining is kept for each thread, so a failure is not tried again there. Zero
  // tells the sender of WM_GETOBJECT that no object is offered.
  if (!joined) return 0;
  auto* object = new (std::nothrow) MemoAccessible(view.Window());
  if (!object) return 0;
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
  // LresultFromObject takes the references it needs. If it failed, this release deletes the object
  // and the error code is still returned.
  object->Release();
  return result;
}

}  // namespace tcollection

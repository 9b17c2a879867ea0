/*
 * Helpers that tie the class library's windows, labels and text areas to their native views.
 * smoothResize converts between frame and content rectangles and applies the rules of
 * WindowGeometry. showWhenReady defers showing through the main loop, and its callback redraws the
 * native view tree with NSViewInvalidate. updateLinks marks links with the text view's own
 * checking or with markLinks, then installs openLink as the click handler. Text measurement reads
 * a LabelText snapshot of a label and measures with a cached off-screen picture.
 */
#include "WindowUtilities.h"

#include "DesktopOpener.h"
#include "LaunchSetup.h"
#include "LinkDetection.h"
#include "ValueConversionNames.h"
#include "WindowGeometry.h"
#include "bridge/AppKit.h"
#include "corvane/Picture.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "corvane/Timer.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Color.h"
#include "objc/ns/Control.h"
#include "objc/ns/ImageView.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextView.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Pelkit {

// Edges in the class library's top-left coordinates: the bottom is Top plus Height, the right is
// Left plus Width.
double bottom(const crv::Control& control) { return control.Top() + control.Height(); }
double right(const crv::Control& control) { return control.Left() + control.Width(); }

int screenIndex(const crv::Window& window) {
  std::vector<base::DoubleRect> screens;
  // The screen list is rebuilt on each call, so screens added or removed since the last call are
  // seen.
  for (int i = 0; i < crv::screenCount(); ++i) screens.push_back(crv::screenAt(i).bounds.toType<double>());
  return screenIndexHoldingPoint(window.Bounds().center(), screens);
}

void smoothResize(crv::Window& window, double width, double height, Redraw redraw) {
  const ns::Window native(window.native());
  const base::DoubleRect frame = native.frame();
  // Sizes apply to the content rectangle, not the frame, so the frame's border areas are not
  // counted in width and height.
  base::DoubleRect content = native.contentRectForFrameRect(frame);
  if (width > 0) content.size.width = width;
  if (height > 0) content.size.height = height;
  // Clamped before converting back, so a size the window would refuse cannot shift the top edge
  // that is kept.
  content.size = withinSizeLimits(content.size, native.contentMinSize(), native.contentMaxSize());
  // The left edge stays and the origin's y is recomputed so that the top stays. The window redraws
  // at once only for Redraw::Now.
  native.setFrame(keepTopEdge(frame, native.frameRectForContentRect(content)), redraw == Redraw::Now, true);
}

void showWhenReady(const std::shared_ptr<crv::Window>& window) {
  // A window with at least one child window is shown straight away, and only if it is not already
  // visible.
  if (ns::Window(window->native()).childWindows().count() >= 1) {
    if (!window->Visible()) window->Show();
    return;
  }
  // Hidden first, so the window appears only when the deferred call shows it.
  window->Hide();
  // The deferred call holds the window until it has run.
  crv::CallLater(1, [window] { showWhenReadyCallback(window); });
}

void showWhenReadyCallback(const std::shared_ptr<crv::Window>& window) {
  window->Show();
  // After showing, the content view and every view under it are marked for redrawing.
  NSViewInvalidate(ns::Window(window->native()).contentView().get());
}

id NSTextView(const crv::TextArea& area) {
  id view = area.scrollView();
  // The area's scroll view may itself be the text view, or a scroll view holding one as its
  // document view. Any other kind gives nil.
  if (objc::isKindOf(view, "NSTextView")) return view;
  if (objc::isKindOf(view, "NSScrollView")) return ns::ScrollView(view).documentView().get();
  return nil;
}

namespace {

constexpr const char* kLinkAttribute = "NSLink";

// The text view's own link detection is absent here (GNUstep's text view has
// no text checking): the kit finds the addresses and marks them itself.
void markLinks(const ns::TextView& textView) {
  // The pool releases the temporary objects that the native calls below create, before the
  // function returns.
  objc::AutoreleasePool pool;
  const ns::MutableAttributedString storage = textView.textStorage();
  const std::vector<TextLink> links = findLinks(storage.string());
  const ns::NSUInteger length = storage.length();
  storage.beginEditing();
  // Every existing link is removed first, so addresses deleted from the text since the last pass
  // lose their link.
  storage.removeAttribute(kLinkAttribute, objc::NSRange{0, length});
  for (const TextLink& link : links) {
    const ns::URL url = ns::URL::withString(link.url);
    // Skips addresses that do not form a URL, and ranges that would run past the text, such as
    // location 10 with length 5 in a text of 12.
    if (!url || link.location + link.length > length) continue;
    storage.addAttribute(kLinkAttribute, url.get(), objc::NSRange{link.location, link.length});
  }
  storage.endEditing();
}

// A click on a link opens it through the desktop, as the Help menu's pages
// and the kit's e-mails open.
bool openLink(id link) {
  // An NSURL gives its absolute address; any other object gives its description text.
  const std::string address = objc::isKindOf(link, "NSURL") ? ns::URL(link).absoluteString() : ns::Object(link).description();
  // rfind from position 0 only tests whether the address starts with "mailto:". E-mail addresses
  // go to the desktop opener and all others to openWebPage.
  if (address.rfind("mailto:", 0) == 0) {
    return openWithDesktop(address, "Unable to open an e-mail", "Pelkit.updateLinks");
  }
  return openWebPage(address, "Pelkit.updateLinks");
}

}  // namespace

void updateLinks(crv::TextArea& area) {
  // Unlike NSTextView, this takes the scroll view's document view directly.
  const ns::TextView textView(ns::ScrollView(area.scrollView()).documentView().get());
  const bool readOnly = area.readOnly();
  // The read-only state is lifted while links are marked and restored below from the saved value,
  // on either path.
  area.setReadOnly(false);
  if (textView.respondsTo("checkTextInDocument:")) {
    // The enabled checking types are saved and restored around the check, so only link detection
    // runs here and the earlier settings come back.
    const std::uint64_t types = textView.enabledTextCheckingTypes();
    textView.setEnabledTextCheckingTypes(ns::TextCheckingTypeLink);
    textView.checkTextInDocument();
    textView.setEnabledTextCheckingTypes(types);
  } else {
    markLinks(textView);
  }
  area.setReadOnly(readOnly);
  // Set only when the area has no handler, so an existing handler is kept. The second argument of
  // the click is ignored.
  if (!area.LinkClicked) area.LinkClicked = [](id link, unsigned long) { return openLink(link); };
}

void NSViewInvalidate(id view) {
  const ns::View native(view);
  const ns::Array subviews = native.subviews();
  // Children are visited from last to first, and each subtree is finished before its parent is
  // marked, giving the deepest-first order.
  for (ns::NSUInteger i = subviews.count(); i > 0; --i) NSViewInvalidate(subviews.objectAt(i - 1));
  native.setNeedsDisplay();
}

void NSImage(id imageView, id image) { ns::ImageView(imageView).setImage(image); }

namespace {

// Each measurement keeps one small picture for the life of the process
// instead of making a graphics context per call.
crv::Graphics& measuringGraphics(std::unique_ptr<crv::Picture>& picture, const LabelText& label) {
  // Created once per cached pointer. The 10 by 10 picture is used here only for its graphics' text
  // measurements.
  if (!picture) picture = std::make_unique<crv::Picture>(10, 10);
  crv::Graphics& g = picture->graphics();
  // Font, size and bold are set on every call because one picture serves every label measured.
  g.setTextFont(label.fontName);
  g.setTextSize(label.fontSize);
  g.setBold(label.bold);
  return g;
}

}  // namespace

LabelText labelTextOf(const crv::Label& label) {
  LabelText text;
  text.text = label.Text();
  text.fontName = label.FontName();
  text.fontSize = label.FontSize();
  text.bold = label.Bold();
  text.width = label.Width();
  text.height = label.Height();
  text.view = label.native();
  // The window title is kept only for contentHeight's log line; a label without a parent window
  // leaves it empty.
  if (const crv::Window* window = label.parentWindow()) text.windowTitle = window->Title();
  return text;
}

double contentWidth(const LabelText& label) {
  if (label.view == nil) return label.width;
  // contentWidth and contentHeight each keep their own picture, created on the first call that
  // measures.
  static std::unique_ptr<crv::Picture> picture;
  return measuringGraphics(picture, label).TextWidth(label.text);
}

double contentHeight(const LabelText& label) {
  if (label.view == nil) {
    crv::systemDebugLog("Pelkit.contentHeight the label \"" + label.windowTitle + "." + label.text +
                        "\" has not been placed onto a window yet.");
    return label.height;
  }
  static std::unique_ptr<crv::Picture> picture;
  crv::Graphics& g = measuringGraphics(picture, label);
  const double lineHeight = g.TextHeight();
  // The wrapping width is 4 less than the label's, and each candidate piece is measured in the
  // label's font.
  const auto lines = wrapLines(label.text, label.width - 4,
                               [&](std::string_view text) { return g.TextWidth(std::string(text)); });
  // Counts at least one line even if wrapping yields none. With line height 16, three lines give
  // 54 and zero lines give 22.
  return std::max(lineHeight, lineHeight * static_cast<double>(lines.size())) + 6;
}

bool isDark(const crv::Window& window) {
  // Before the launch set-up there is no selector to ask with; the window's
  // own appearance still answers where it has one.
  SEL selector = appearanceFunctionSelector();
  id native = window.native();
  // Without a chosen selector, the window's effectiveAppearance is preferred over its appearance,
  // and a window with neither reads as light.
  if (selector == nullptr) {
    if (objc::respondsTo(native, "effectiveAppearance")) {
      selector = objc::sel("effectiveAppearance");
    } else if (objc::respondsTo(native, "appearance")) {
      selector = objc::sel("appearance");
    } else {
      return false;
    }
  }
  // A chosen selector that the window does not answer also reads as light.
  if (!objc::respondsTo(native, sel_getName(selector))) return false;
  // Dark only when the appearance's name contains "Dark"; any other name reads as light.
  return ns::Appearance(ns::Object(native).perform(selector)).name().find("Dark") != std::string::npos;
}

void pinstripesForContentDraw(const crv::Window& w, crv::Graphics& g, int offset) {
  // White stripes, more opaque on a dark appearance: alpha 250 instead of 170.
  g.setDrawingColor(crv::Color::rgb(255, 255, 255, isDark(w) ? 250 : 170));
  g.setPenSize(2);
  for (int y : pinstripeRows(offset, g.Height())) g.DrawLine(0, y, g.Width(), y);
}

void drawPocket(crv::Graphics& g, int x, int y, int width) {
  // The launch set-up chose the separator colour for this system; before it,
  // the older grid colour.
  id separator = objc::objectOf(AppKit::NSColor_seperatorColorToUse());
  if (separator == nil) separator = ns::Color::grid().get();
  g.setDrawingColor(corvaneColorFromNSColor(separator));
  g.DrawLine(x, y, x + width, y);
  // The second and third lines repeat the first one and two rows lower, drawn with transparency 65
  // and then 85.
  g.setTransparency(65);
  g.DrawLine(x, y + 1, x + width, y + 1);
  g.setTransparency(85);
  g.DrawLine(x, y + 2, x + width, y + 2);
}

}  // namespace Pelkit

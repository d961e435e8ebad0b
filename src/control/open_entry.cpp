// Opening a catalogue entry by its kind.
#include "control/open_entry.h"

#include "external/external_items.h"
#include "viewer/text_store.h"

namespace control {

void OpenEntry(core::Reader& r) {
    // The kind is indexed by the 1-based currentArticle itself, so that must name a loaded entry;
    // StartUp sets it to 1 before calling this.
    switch (r.state.articleKind[static_cast<std::size_t>(r.state.currentArticle)]) {
    case core::MarkedText:
    case core::PlainText: viewer::OpenTextArticle(r); break;
    case core::Picture: external::ShowPicture(r); break;
    case core::External: external::RunExternal(r); break;
    default: break;
    }
}

}  // namespace control

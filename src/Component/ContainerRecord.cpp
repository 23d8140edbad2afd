// The container record (the scene file ".fsf") and the loads built on it.
#include <cctype>
#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"
#include "foundation/FileServices.h"
#include "foundation/MemFile.h"

namespace Tovra {
namespace Component {

using BasicType::InternString;
using BasicType::String;

namespace {

// The GUI's run-time draw-call containers are rebuilt at run time and never written.
bool IsDrawCall(Container* child) {
    return child->GetName().IsSameText("EGuiDrawCall");
}
const int32_t kLoadErrorCategory = Debugger::LogResourceLoadError;

// Nesting depth of the container loads running now.
int loadDepth = 0;

struct DepthGuard {
    DepthGuard() { ++loadDepth; }
    ~DepthGuard() { --loadDepth; }
};

// Class names are short identifiers; a record that ends anywhere else was not skipped exactly.
const int32_t kLongestClassName = 255;

bool PeekInt32(FileIO::FileBase* file, int64_t at, int32_t& value) {
    if (file->Seek(at, 0) != at) {
        return false;
    }
    return file->Read(&value, 4) == 4;
}

// Whether a class name string starts at the position.
bool ClassNameAt(FileIO::FileBase* file, int64_t at, int64_t& end) {
    int32_t length = 0;
    if (!PeekInt32(file, at, length) || length <= 0 || length > kLongestClassName) {
        return false;
    }
    char text[kLongestClassName + 1];
    if (file->Read(text, length + 1) != length + 1 || text[length] != '\0') {
        return false;
    }
    for (int32_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(std::isalnum(c) || c == '_' || c == ':')) {
            return false;
        }
    }
    end = at + 4 + length + 1;
    return true;
}

// After skipping the record of an unknown class as a bare component record: whether what follows
// is what a container record has next (another class name, or the child count and the first
// child's class name). The file position is left unchanged.
bool SkipLandedOnRecordBoundary(FileIO::Archive& ar, bool moreComponents) {
    FileIO::FileBase* file = ar.GetFile();
    if (file == nullptr) {
        return false;
    }
    const int64_t position = file->Tell();
    bool fits = false;
    int64_t end = 0;
    if (moreComponents) {
        fits = ClassNameAt(file, position, end);
    } else {
        int32_t childCount = -1;
        if (PeekInt32(file, position, childCount) && childCount >= 0) {
            fits = childCount == 0 || ClassNameAt(file, position + 4, end);
        }
    }
    file->Seek(position, 0);
    return fits;
}

void LogAndAlert(const String& message) {
    Debugger::LogFiltered(kLoadErrorCategory, "%s", message.GetText());
    Debugger::Alert("%s", message.GetText());
}

}  // namespace

bool Container::Save(FileIO::Archive& ar) {
    ArchiveFields::WriteU16(ar, kRecordVersion);
    ComponentArchivable::Save(ar);
    ArchiveFields::WriteI32(ar, components.GetCount());
    for (ContainerComponent* component : components) {
        ArchiveFields::WriteText(ar, component->GetClassName().GetText());
        component->Save(ar);
    }
    int32_t written = 0;
    for (Container* child : children) {
        written += IsDrawCall(child) ? 0 : 1;
    }
    ArchiveFields::WriteI32(ar, written);
    for (Container* child : children) {
        if (IsDrawCall(child)) {
            continue;
        }
        ArchiveFields::WriteText(ar, "Container");
        child->Save(ar);
    }
    return true;
}

bool Container::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 749, "Component\\Container")) {
        return false;
    }
    if (!ComponentArchivable::Load(ar)) {
        return false;
    }
    DepthGuard depth;
    bool intact = true;
    if (version != 0) {
        if (loadDepth > kMaxLoadDepth) {
            Debugger::LogFiltered(kLoadErrorCategory, "Loading %s stopped: containers nested deeper than %d",
                                  GetName().GetText(), kMaxLoadDepth);
            intact = false;
        } else {
            intact = LoadBody(ar, version);
        }
        FinishLoad(ar);
    }
    NotifyStructureChanged();
    return intact;
}

bool Container::LoadBody(FileIO::Archive& ar, uint16_t) {
    // The file's components replace the current ones; its children join the current children.
    for (ContainerComponent* component : components) {
        if (!component->removed) {
            component->OnRemoved();
        }
    }
    componentSlots.Clear();
    components.Clear();
    return LoadComponents(ar) && LoadChildren(ar);
}

bool Container::LoadComponents(FileIO::Archive& ar) {
    int32_t count = 0;
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        String className;
        if (!ar.ReadString(className)) {
            return false;
        }
        if (!className.IsNotEmpty()) {
            String message;
            message.Format("ERROR ! Loading NULL className after Last class %s",
                           LastLoadedClassName().GetText());
            LogAndAlert(message);
        }
        const InternString name(className.GetText());
        LastLoadedClassName() = name;
        ContainerComponent* component = CreateComponent(name);
        if (component != nullptr) {
            if (!component->Load(ar)) {
                Debugger::LogFiltered(kLoadErrorCategory,
                                      "Loading %s stopped: the record of %s could not be read",
                                      GetName().GetText(), className.GetText());
                return false;
            }
            continue;
        }
        bool skipped;
        {
            ContainerComponent scratch;
            skipped = scratch.LoadChecked(ar);
        }
        String message;
        message.Format("Cannot Create %s. Check the engine version.", className.GetText());
        LogAndAlert(message);
        if (!skipped || !SkipLandedOnRecordBoundary(ar, i + 1 < count)) {
            // The record has fields of its own class after the component record; where it ends is
            // unknown, so nothing after it can be read.
            Debugger::LogFiltered(
                kLoadErrorCategory,
                "Loading %s stopped: the record of the unknown class %s could not be skipped",
                GetName().GetText(), className.GetText());
            return false;
        }
    }
    return true;
}

bool Container::LoadChildren(FileIO::Archive& ar) {
    int32_t count = 0;
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        String className;
        if (!ar.ReadString(className)) {
            return false;
        }
        const InternString name(className.GetText());
        LastLoadedClassName() = name;
        Container* child = CreateChild(name);
        if (child != nullptr) {
            // The file's order is kept: the child goes after the ones loaded before it.
            const int at = FindChildIndex(child);
            if (at >= 0 && at != children.GetCount() - 1) {
                children.DataCollection::Array<Container*, Container*>::RemoveAt(at);
                children.DataCollection::Array<Container*, Container*>::Add(child);
            }
            const bool loaded = child->Load(ar);
            child->OnLoaded();
            if (!loaded) {
                Debugger::LogFiltered(kLoadErrorCategory, "Loading %s stopped after its child %s",
                                      GetName().GetText(), child->GetName().GetText());
                return false;
            }
            continue;
        }
        bool skipped;
        String scratchName;
        {
            Container scratch;
            skipped = scratch.Load(ar);
            scratchName.Assign(scratch.GetName());
        }
        String message;
        message.Format("Cannot Create %s : %s. Check the engine version.", className.GetText(),
                       scratchName.GetText());
        LogAndAlert(message);
        if (!skipped) {
            Debugger::LogFiltered(kLoadErrorCategory, "Loading %s stopped after the child %s of class %s",
                                  GetName().GetText(), scratchName.GetText(), className.GetText());
            return false;
        }
    }
    return true;
}

void Container::FinishLoad(FileIO::Archive& ar) {
    RebuildNameIndex();
    const uint64_t offset = ArchiveFields::GetIdOffset(ar);
    for (int i = 0; i < components.GetCount(); ++i) {
        components[i]->OnLoaded();
        components[i]->AfterLoad(offset);
    }
}

bool Container::LoadFromPath(const FileIO::Path& path) {
    ++LoadBatchDepth;
    BeginSelectionBatch();
    const bool result = ArchiveTarget::LoadFromPath(path);
    EndSelectionBatch(this);
    if (--LoadBatchDepth == 0) {
        StructureChangedCallbacks.Invoke(this);
    }
    ObjectRenamedCallbacks.Invoke(this);
    return result;
}

Container* Container::LoadChildFromFile(const FileIO::Path& path) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    Container* child = CreateChild(Names::Container);
    if (child == nullptr) {
        return nullptr;
    }
    if (child->LoadFromPathWithNewIds(path)) {
        child->OnLoaded();
        return child;
    }
    RemoveChildAt(IndexOfChild(child));
    return nullptr;
}

Container* Container::InstantiateFrom(FileIO::ArchiveTarget* source) {
    if (source == nullptr) {
        return nullptr;
    }
    FileIO::MemFile memory;
    FileIO::Archive writer(&memory);
    source->Save(writer);
    Container* copy = CreateChild(Names::Container);
    if (copy == nullptr) {
        return nullptr;
    }
    memory.Rewind();
    FileIO::Archive reader(&memory);
    reader.SetIdOffset(static_cast<int64_t>(FileIO::GenerateUniqueId()));
    copy->Load(reader);
    copy->OnLoaded();
    return copy;
}

namespace {

void SetRootOfSubtree(Container* node, Container* newRoot) {
    node->SetRootContainer(newRoot);
    for (int i = 0; i < node->GetChildCount(); ++i) {
        SetRootOfSubtree(node->GetChild(i), newRoot);
    }
}

}  // namespace

bool Container::MergeFromFile(const FileIO::Path& path) {
    ++LoadBatchDepth;
    BeginSelectionBatch();
    // Only the temporary container reads the file: this container's own components (the World
    // among them) stay as they are.
    Container* temporary = new Container;
    const bool loaded = temporary->ArchiveTarget::LoadFromPath(path);
    if (loaded) {
        for (int i = temporary->children.GetCount() - 1; i >= 0; --i) {
            Container* child = temporary->DetachChildAt(i);
            if (AppendChild(child) < 0) {
                delete child;
                continue;
            }
            SetRootOfSubtree(child, root);
        }
    }
    delete temporary;
    EndSelectionBatch(this);
    if (--LoadBatchDepth == 0) {
        StructureChangedCallbacks.Invoke(this);
    }
    return loaded;
}

bool Container::ProcessPendingLoad() {
    if (pendingLoad.GetRelative().GetLength() == 0 && pendingLoad.GetAlias().IsEmpty()) {
        return false;
    }
    FileIO::Path requested(pendingLoad);
    pendingLoad = FileIO::Path();
    if (std::strcmp(requested.GetRelative().GetText(), "<new>") == 0) {
        RemoveAllChildren();
    } else {
        LoadFromPath(requested);
    }
    return true;
}

}  // namespace Component
}  // namespace Tovra

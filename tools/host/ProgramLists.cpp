/*
 * Opens a VST3 module directly with dlopen and follows its factory to the unit and program list
 * data, without JUCE's hosting classes. read() loads and enters the module, readFromFactory()
 * creates and connects the component and its controller, and readUnits() copies what the
 * controller reports into the result. A stage that fails leaves its reason in the result's error.
 * Teardown mirrors setup, since the module's objects must be released before its exit function
 * runs and its code is unloaded.
 */
#include "tools/host/ProgramLists.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cstring>
#include <dlfcn.h>

namespace
{
using namespace Steinberg;

// Holds one reference to a VST3 object and releases it.
template <typename Interface>
struct Ref
{
    Ref() = default;
    // Takes over a reference the caller already owns, so it adds none.
    explicit Ref (Interface* object) : p (object) {}
    // A copy would release the same reference twice.
    Ref (const Ref&) = delete;
    Ref& operator= (const Ref&) = delete;
    ~Ref() { reset(); }

    void reset()
    {
        if (p != nullptr)
            p->release();
        p = nullptr;
    }
    // Drops any held object first, since the callee overwrites the pointer with a new reference
    // that is already counted.
    void** out() { reset(); return reinterpret_cast<void**> (&p); }
    Interface* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }

    Interface* p = nullptr;
};

juce::String toString (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

void readUnits (Vst::IUnitInfo& units, ProgramLists::Result& result)
{
    for (int32 u = 0; u < units.getUnitCount(); ++u)
    {
        Vst::UnitInfo info {};
        // Only the root unit's list is recorded; other units are passed over.
        if (units.getUnitInfo (u, info) == kResultOk && info.id == Vst::kRootUnitId)
            result.rootUnitProgramList = info.programListId == Vst::kNoProgramListId ? -1 : (int) info.programListId;
    }

    for (int32 l = 0; l < units.getProgramListCount(); ++l)
    {
        Vst::ProgramListInfo info {};
        ProgramLists::List list;
        // A list whose info is refused still gets an entry, marked by id -1 and one unread name,
        // so the failure shows in the result.
        if (units.getProgramListInfo (l, info) != kResultOk)
        {
            list.id = -1;
            list.unreadNames = 1;
            result.lists.push_back (list);
            continue;
        }
        list.id = (int) info.id;
        list.name = toString (info.name);
        list.declaredCount = (int) info.programCount;
        for (int32 p = 0; p < info.programCount; ++p)
        {
            Vst::String128 name {};
            // A refused name is counted but leaves no gap: with three programs and the second
            // refused, programs holds two names, unreadNames is 1 and programs[1] is the third
            // program.
            if (units.getProgramName (info.id, p, name) == kResultOk)
                list.programs.add (toString (name));
            else
                ++list.unreadNames;
        }
        result.lists.push_back (list);
    }
}

void readFromFactory (IPluginFactory& factory, ProgramLists::Result& result)
{
    PClassInfo processorClass {};
    bool found = false;
    // The search ends at the first audio module class; later ones are not looked at.
    for (int32 i = 0; i < factory.countClasses() && ! found; ++i)
        found = factory.getClassInfo (i, &processorClass) == kResultOk
                && std::strcmp (processorClass.category, kVstAudioEffectClass) == 0;
    if (! found)
    {
        result.error = "the factory has no audio module class";
        return;
    }

    Ref<Vst::IComponent> component;
    if (factory.createInstance (processorClass.cid, Vst::IComponent_iid, component.out()) != kResultOk || ! component
        || component->initialize (nullptr) != kResultOk)
    {
        result.error = "the component cannot be created";
        return;
    }

    TUID controllerClass {};
    Ref<Vst::IEditController> controller;
    // The controller must be a class of its own: a component that names none ends here too. The
    // component is already initialized by then, so it is terminated before returning.
    if (component->getControllerClassId (controllerClass) != kResultOk
        || factory.createInstance (controllerClass, Vst::IEditController_iid, controller.out()) != kResultOk || ! controller
        || controller->initialize (nullptr) != kResultOk)
    {
        result.error = "the edit controller cannot be created";
        component->terminate();
        return;
    }

    // The controller learns about the processor only once the two are connected.
    Ref<Vst::IConnectionPoint> componentPoint, controllerPoint;
    component->queryInterface (Vst::IConnectionPoint_iid, componentPoint.out());
    controller->queryInterface (Vst::IConnectionPoint_iid, controllerPoint.out());
    // Connecting needs both ends; if either lacks the interface, the units are read unconnected.
    if (componentPoint && controllerPoint)
    {
        componentPoint->connect (controllerPoint.p);
        controllerPoint->connect (componentPoint.p);
    }

    Ref<Vst::IUnitInfo> units;
    if (controller->queryInterface (Vst::IUnitInfo_iid, units.out()) == kResultOk && units)
    {
        readUnits (*units.p, result);
        result.read = true;
    }
    else
    {
        result.error = "the edit controller has no unit information";
    }
    // Extra interfaces are given up before terminate(), which should find no user of the
    // controller left.
    units.reset();

    if (componentPoint && controllerPoint)
    {
        controllerPoint->disconnect (componentPoint.p);
        componentPoint->disconnect (controllerPoint.p);
    }
    componentPoint.reset();
    controllerPoint.reset();
    controller->terminate();
    controller.reset();
    // The component's last reference is released by its Ref on return, after terminate().
    component->terminate();
}
} // namespace

ProgramLists::Result ProgramLists::read (const juce::File& bundle)
{
    Result result;
    // The search is recursive because the binary sits in a folder named after the architecture;
    // the first match is used.
    const auto modules = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
    if (modules.isEmpty())
    {
        result.error = "no module in " + bundle.getFullPathName();
        return result;
    }

    // RTLD_NOW makes an unresolved symbol fail here instead of in a later call, and RTLD_LOCAL
    // keeps the module's symbols from serving other libraries.
    void* handle = dlopen (modules[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        result.error = "cannot open " + modules[0].getFullPathName() + ": " + juce::String (dlerror());
        return result;
    }

    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    using GetPluginFactory = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry"));
    const auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<GetPluginFactory> (dlsym (handle, "GetPluginFactory"));

    // The exit function runs only after a successful entry; the other two branches go straight to
    // dlclose.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
        result.error = "the module lacks the VST3 entry points";
    else if (! entry (handle))
        result.error = "the module's entry failed";
    else
    {
        {
            // The inner block releases the factory before exit(), as its release() is code in the
            // module.
            Ref<IPluginFactory> factory (getFactory());
            if (factory)
                readFromFactory (*factory.p, result);
            else
                result.error = "the module gives no factory";
        }
        exit();
    }
    // The result holds its own copies of all strings, so it stays valid after unloading.
    dlclose (handle);
    return result;
}

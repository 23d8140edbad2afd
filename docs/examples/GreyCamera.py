# A post effect turned on from a script: put this on the camera's object. The
# effect is a component of the camera's own container; this one draws the
# camera's picture in grey (FilterSwitch: Default, Inverse, Sepia or Grey).
class GreyCamera:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        effect = EngineContainer.AddNewComponent(id, 'ColorFilter')
        ComponentBase(effect).SetProperty('ColorFilter', -1, 'FilterSwitch', 0, 'Grey')
        EngineDebugger.Log('GreyCamera: ColorFilter %d on\n' % effect)

    def Update(self):
        pass

    def OnMessage(self, name, value, a, b):
        pass

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass

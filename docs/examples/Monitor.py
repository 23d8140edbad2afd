# A monitor: a second camera renders into a texture and a flat box shows it. Put this on the scene
# camera's object. The camera's RenderToTexture names the texture ('*Target_' and a name of your
# own); a material's TextureDiffuse with the same text shows it.
class Monitor:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        root = GetWorldContainer().UID
        # The monitor's camera, above the scene looking down, with a cyan background. It also draws
        # into the window (in its viewport, here the whole window): it renders first, at RenderOrder
        # 0, and the scene's camera, moved after it to 0.5, draws its sky over that picture; a GUI
        # (RenderOrder 1.0) is drawn after both. A camera with a negative RenderOrder draws nothing,
        # not even its texture.
        above = EngineContainer.AddNewChild(root)
        ComponentBase(above).SetProperty('Instance', -1, 'Name', 0, 'MonitorCamera')
        group = ComponentBase(EngineContainer.AddNewComponent(above, 'TransformGroup'))
        group.SetProperty('Transform', -1, 'Position', 0, '0,6,0')
        group.SetProperty('Transform', -1, 'Rotation', 0, '90,0,0')
        camera = ComponentBase(EngineContainer.AddNewComponent(above, 'Camera'))
        camera.SetProperty('Camera', -1, 'BackgroundType', 0, 'BackColor')
        camera.SetProperty('Camera', -1, 'BackColor', 0, '0,1,1,1')
        camera.SetProperty('Camera', -1, 'RenderToTexture', 0, '*Target_monitor')
        own = ComponentBase(EngineContainer.FindComponentByType(id, 'Camera', 0))
        own.SetProperty('Camera', -1, 'RenderOrder', 0, '0.5')
        # The monitor: a flat box up on the right, beside the sample's cylinder, its material showing
        # the texture (its DiffuseColor stays 0,0,0,0, or the colour would replace the picture).
        monitor = EngineContainer.AddNewChild(root)
        ComponentBase(monitor).SetProperty('Instance', -1, 'Name', 0, 'Monitor')
        place = ComponentBase(EngineContainer.AddNewComponent(monitor, 'TransformGroup'))
        place.SetProperty('Transform', -1, 'Position', 0, '4.4,2.1,1.5')
        screen = ComponentBase(EngineContainer.AddNewComponent(monitor, 'Cube'))
        screen.SetProperty('Cube', -1, 'Width', 0, 1.6)
        screen.SetProperty('Cube', -1, 'Height', 0, 1.0)
        screen.SetProperty('Cube', -1, 'Depth', 0, 0.05)
        screen.SetProperty('Material', -1, 'TextureDiffuse', 0, '*Target_monitor')
        EngineDebugger.Log('Monitor: %s is built\n' % 'the monitor')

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

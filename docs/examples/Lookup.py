# Reading a scene back from a script: an object found by its name, a rotation read and written back,
# the World's clock and default camera, and a light's colour. Put it on any object of a scene that
# holds objects named "Ball", "Sun" (with a Light) and "Camera" (with a Camera).
class Lookup:
    def FieldCheck(self):
        return {}

    def OnCreate(self, id):
        # FindByName answers a Container object (None when no object has the name); the functions
        # that take an id want its .UID: passing the object itself raises a TypeError.
        ball = GetWorldContainer().FindByName('Ball')
        group = ComponentBase(EngineContainer.GetReservedComponent(ball.UID, COMPONENT_TRANSFORMGROUP))
        # Rotation is written as a text of degrees about x, y and z; GetProperty answers a
        # Math3d.Quaternion (x, y, z, w). Given back as it is, the quaternion is kept exactly.
        group.SetProperty('Transform', -1, 'Rotation', 0, '0,90,0')
        turn = group.GetProperty('Transform', -1, 'Rotation', 0)
        EngineDebugger.Log('Lookup: Ball turn %.3f,%.3f,%.3f,%.3f\n' % (turn.x, turn.y, turn.z, turn.w))
        group.SetProperty('Transform', -1, 'Rotation', 0, turn)
        again = group.GetProperty('Transform', -1, 'Rotation', 0)
        EngineDebugger.Log('Lookup: written back %.3f,%.3f,%.3f,%.3f\n' % (again.x, again.y, again.z, again.w))
        # The light's colour: a Math3d.Color (r, g, b, a).
        sun = GetWorldContainer().FindByName('Sun')
        light = EngineContainer.FindComponentByType(sun.UID, 'Light', 0)
        colour = ComponentBase(light).GetProperty('Light', -1, 'LightColor', 0)
        EngineDebugger.Log('Lookup: Sun colour %.2f,%.2f,%.2f\n' % (colour.r, colour.g, colour.b))
        # The World is the root's component in slot COMPONENT_WORLD: its clock and its default
        # camera (below).
        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)
        self.frames = 0

    def Update(self):
        self.frames += 1
        if self.frames <= 2:
            EngineDebugger.Log('Lookup: time %.4f, this frame %.4f\n' %
                               (self.world.GetTime(), self.world.GetFrameElapseTime()))
        # The default camera is the id of the camera of the lowest RenderOrder once a frame has
        # been drawn (the cameras are put in that order as it is drawn): asked in the first frame
        # it may be another camera of the scene.
        if self.frames == 2:
            camera = self.world.GetDefaultCamera()
            own = EngineContainer.FindComponentByType(GetWorldContainer().FindByName('Camera').UID, 'Camera', 0)
            EngineDebugger.Log("Lookup: the default camera is the Camera's: %s\n" % (camera == own))

    def OnMessage(self, name, value, a, b):
        pass

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass

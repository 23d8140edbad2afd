class Spin:
    def FieldCheck(self):
        return {}
    def OnCreate(self, id):
        self.group = 0
        self.angle = 30.0
    def Update(self):
        if self.group == 0:
            world = GetWorldContainer()
            cube = world.FindByName('Cube') if world else None
            if cube is None:
                return
            self.group = EngineContainer.GetReservedComponent(cube.UID, COMPONENT_TRANSFORMGROUP)
            if self.group == 0:
                return
        self.angle = (self.angle + 2.0) % 360.0
        rotation = '0,%g,0' % self.angle
        ComponentBase(self.group).SetProperty('Transform', -1, 'Rotation', 0, rotation)
    def OnEnable(self):
        pass
    def OnDisable(self):
        pass
    def OnDestroy(self):
        pass
    def OnMessage(self, name, value, a, b):
        if name != 'Button_OnClick':
            return
        world = GetWorldContainer()
        cube = world.FindByName('Cube') if world else None
        shape = EngineContainer.FindComponentByType(cube.UID, 'Cube', 0) if cube else 0
        if shape == 0:
            return
        self.yellow = not getattr(self, 'yellow', False)
        colour = '1,0.85,0.1,1' if self.yellow else '0.85,0.25,0.2,1'
        ComponentBase(shape).SetProperty('Material', -1, 'DiffuseColor', 0, colour)
